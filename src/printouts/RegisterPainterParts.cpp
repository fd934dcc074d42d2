/*
 * Finds the register window a print page reads from, checks and fetches the values the painters
 * share, and draws the start of a page. A painter asks for the window first and stops on nullptr,
 * then begins the page and draws its own content over it. The registration at the end ties print
 * modes 10 to 18 to their painters.
 */
#include "printouts/RegisterPainterParts.h"

#include "core/AppGlobals.h"
#include "core/PrintedJob.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "printouts/RegisterPainters.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TForm9SpNar *PrintedRegister(const TFormTisk &window)
{
    // The cast gives nullptr for a missing owner as well as for a window of another class, so both
    // fall back to the open register's window.
    if (auto *owner = qobject_cast<TForm9SpNar *>(window.OwnerWindow.data()))
        return owner;
    return Form9SpNar;
}

AlternativeTitle ReadAlternativeTitle(const IniFile &settings)
{
    const QString section = u"1153"_s;
    return { settings.ReadString(section, u"Nadpis"_s, {}), settings.ReadString(section, u"Norma"_s, {}) };
}

QString RegisterReportNumber(const TForm9SpNar &window)
{
    return TrimBothSpaces(window.nxeCisloZpravy->text());
}

bool PrintedTechnicianHasFirm()
{
    const auto technician = PrintedJobTechnician();
    return technician && !technician->text(u"Firma"_s).isEmpty();
}

std::optional<double> ReadableMeasurementDay(ClientDataSet &measurements, const QString &field)
{
    if (!HasCurrentRow(measurements))
        return std::nullopt;
    const Field f = measurements.FieldByName(field);
    // Anything up to and including EmptyDate counts as no date.
    if (f.isNull() || f.asDateTime() <= EmptyDate)
        return std::nullopt;
    return f.asDateTime();
}

void BeginRegisterPage(TFormTisk &window, bool printing)
{
    Canvas &canvas = window.canvas();
    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    canvas.setBrush({ Qt::white, BrushStyle::Solid });
    // The outline is filled white, so it has to come before anything else on the page.
    if (!printing)
        canvas.drawRectangle(0, 0, 210, 297);
}

void PaintNumberBlock(TFormTisk &window, double right, double top, const QString &text)
{
    Canvas &canvas = window.canvas();
    canvas.setFont({ u"Courier New"_s, 9, {}, Qt::black });
    // The font is set first because the width is measured with it: a 30 mm text gives a 32.2 mm
    // block, which starts at 165.8 when `right` is 198.
    const double width = canvas.TextWidth(text) + 2.2;
    PaintTitleBlock(window, 4, {}, right - width, top, width, 5, text);
}

void RegisterRegisterPainters()
{
    RegisterPrintPainter(10, PaintRegisterSummary);
    RegisterPrintPainter(11, PaintRegisterList);
    RegisterPrintPainter(12, PaintRegisterStrips);
    RegisterPrintPainter(13, PaintCardsTwoPerSheet);
    RegisterPrintPainter(14, PaintDiscardProposal);
    RegisterPrintPainter(15, PaintCardsOnePerSheet);
    RegisterPrintPainter(16, PaintRepairProposal);
    RegisterPrintPainter(17, PaintRegisterAttachment);
    RegisterPrintPainter(18, PaintApplianceProtocol);
}
