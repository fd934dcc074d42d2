/*
 * Registers the work statement as a page and the pricing printout for its print modes, and gathers
 * the data for that printout from the open windows. Painting and counting sheets each build a new
 * PricingDocument, so both follow what the windows hold at that moment. The statement and the
 * invoice are reached through global pointers; when either is null, its part of the document keeps
 * its initial values.
 */
#include "documents/DocumentPages.h"

#include "core/PageFactory.h"
#include "documents/FormFa.h"
#include "documents/FormVykaz.h"
#include "print/PrintPainters.h"
#include "print/painters/PricingPainter.h"

#include <QWidget>

using namespace Qt::StringLiterals;

PricingDocument PricingDocumentOfOpenWindows()
{
    PricingDocument document;
    if (const TFormVykaz *statement = FormVykaz) {
        const TFormVykaz &v = *statement;
        for (int row = 0; row < v.RowCount(); ++row) {
            PricingRow printed { v.Cell(v.nxcKod, row), v.Cell(v.nxcPopis, row), v.Cell(v.nxcMn, row),
                v.Cell(v.nxcJedn, row), v.Cell(v.nxcKc1, row), v.Cell(v.nxcKc, row), v.Cell(v.nxcKodMn, row) };
            printed.heading = v.Cell(v.nxcNadpis, row) == u"N"_s;
            // The list of flags may be shorter than the table; a row beyond its end counts as not
            // printed.
            printed.printed = size_t(row) < v.RowPrinted.size() && v.RowPrinted[size_t(row)];
            document.rows.push_back(std::move(printed));
        }
        document.sumRowIndex = v.SumRowIndex;
        document.machineQuantity = v.ReadPriceCode19Quantity();
    }
    if (const TFormFa *invoice = FormFa) {
        const InvoiceData values = invoice->Values();
        document.cisFa = values.CisFa;
        document.vs = values.VS;
        document.forma = values.Forma;
        document.vyst = values.Vyst;
        document.usk = values.Usk;
        document.spl = values.Spl;
        document.banka = values.Banka;
        document.ucet = values.Ucet;
    }
    return document;
}

void RegisterDocumentPages()
{
    // The statement of a report job opens as a page; the register opens its own modally.
    RegisterPageWindow(
        u"TFormVykaz"_s, [](const PageWindow &) -> std::unique_ptr<QWidget> { return std::make_unique<TFormVykaz>(); });
    for (const int mode : { 4, 5, 6 }) {
        // The mode is captured only for counting sheets; the painter receives the window instead.
        RegisterPrintPainter(
            mode,
            [](TFormTisk &window, int page, bool printing) {
                PaintPricingDocument(window, PricingDocumentOfOpenWindows(), page, printing);
            },
            [mode](const TFormTisk &) { return PricingSheetCount(PricingDocumentOfOpenWindows(), mode); });
    }
}
