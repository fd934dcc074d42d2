/*
 * Collects what the pricing printout needs from the statement and invoice windows into one plain
 * value, and derives the default report number. Either window may be closed: its part of the
 * document then keeps the defaults. PrintedJobDoneFrom supplies the date that PricingDefaultNumber
 * turns into the year part.
 */
#include "documents/PricingDocument.h"

#include "core/PrintedJob.h"
#include "documents/FormFa.h"
#include "documents/FormVykaz.h"
#include "editor/JobSettings.h"
#include "platform/DateTime.h"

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
            // The print marks may be shorter than the grid; a row without a mark counts as not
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

std::optional<double> PrintedJobDoneFrom()
{
    const auto job = PrintedJobRow();
    if (!job || job->isNull(u"DatVykonanoOd"_s) || IsNoDate(job->number(u"DatVykonanoOd"_s)))
        return std::nullopt;
    return job->number(u"DatVykonanoOd"_s);
}

QString PricingDefaultNumber(const QString &typeLetter, const QString &jobNumber, std::optional<double> doneFrom)
{
    QString year;
    // Two digits with a leading zero: a from-date in 2005 gives "05". With type "E" and job number
    // "001234", whose first two characters are dropped, the result is "RE-05-1234".
    if (doneFrom)
        year = u"%1"_s.arg(DateOfDayNumber(*doneFrom).year() % 100, 2, 10, QChar(u'0'));
    return u"R"_s + typeLetter + u'-' + year + u'-' + jobNumber.mid(2);
}
