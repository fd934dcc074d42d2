/*
 * Fills the technical data and resistance headings of a printed item card, leaving the drawing of
 * each cell to CardCells. The constructor settles once whether the item fails, while the paint
 * methods read the item dataset's current row when they are called. Some captions depend on the
 * current job type.
 */
#include "printouts/ItemCard.h"

#include "core/AppGlobals.h"
#include "core/PrintedJob.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "print/FormTisk.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"

using namespace Qt::StringLiterals;

// An item without measurements does not count as failing, whatever its Stav. The result is passed
// on to m_cells, so m_failing has to be declared before it and after the two datasets, as members
// are initialised in order of declaration.
ItemCard::ItemCard(TFormTisk &window, TForm9SpNar &reg, const AlternativeTitle &title, const CardStyle &style)
    : m_window(window), m_canvas(window.canvas()), m_reg(reg), m_items(*reg.cdsSpot), m_measurements(*reg.cdsMer),
      m_title(title), m_failing(!m_measurements.IsEmpty() && FieldIntOrZero(m_items, u"Stav"_s) != 1),
      m_cells(window, style, m_failing)
{
}

QString ItemCard::item(const QString &field)
{
    return m_items.FieldByName(field).asString();
}

QString ItemCard::roomName()
{
    return m_reg.roomName(FieldIntOrZero(m_items, u"idMist"_s));
}

// Gives an empty string when the printed job has no technician row.
QString ItemCard::technician(const QString &field)
{
    const auto row = PrintedJobTechnician();
    return row ? row->text(field) : QString();
}

void ItemCard::paintTechnicalDataCells(double top, const TechnicalDataColumns &c)
{
    const QString &kind = Globals.Job.CurrentJobType;
    // Job types other than s and z get the last caption.
    const QString kindLabel = kind == u"s"_s ? u"Druh"_s : (kind == u"z"_s ? u"Typ přístroje"_s : u"Upřesnění"_s);
    const double sl = c.technicalDataLeft, sr = c.technicalDataRight;
    const double pl = c.parametersLeft, pr = c.parametersRight;
    const double ll = c.leadLeft, lr = c.leadRight;
    CardCells &cells = m_cells;
    cells.DrawCardCell(1, CardAlign::C, u"Třída"_s, top, sl, sr, item(u"TridaOchr"_s));
    cells.DrawCardCell(2, CardAlign::C, u"Skupina"_s, top, sl, sr, GroupCodeToLabel(item(u"Skupina"_s)));
    cells.DrawCardCell(3, CardAlign::C, kindLabel, top, sl, sr, TrimBothSpaces(item(u"DruhSpot"_s)));
    // In this block each value is preceded by ~ and the number of its cell.
    cells.DrawCardCell(1, CardAlign::X, u"Napětí"_s, top, pl, pr, u"~1"_s + item(u"Napeti"_s));
    cells.DrawCardCell(2, CardAlign::X, u"Příkon"_s, top, pl, pr, u"~2"_s + FieldIntText(m_items, u"Prikon"_s));
    cells.DrawCardCell(
        3, CardAlign::X, u"Proud"_s, top, pl, pr, u"~3"_s + FormatFloatField(u"0.0"_s, m_items, u"Proud"_s));
    cells.DrawCardCell(1, CardAlign::C, u"Přívod"_s, top, ll, lr, item(u"PrivodTyp"_s));
    cells.DrawCardCell(2, CardAlign::C, u"Průřez"_s, top, ll, lr, JoinIfNotBlank(item(u"PrivodPrurez"_s), u"mm2"_s));
    cells.DrawCardCell(3, CardAlign::C, u"Délka"_s, top, ll, lr, JoinIfNotBlank(item(u"PrivodDelka"_s), u"m"_s));
}

// Both headers share x1, so they stand side by side without a gap.
void ItemCard::paintResistanceHeaders(double top, double bottom, double x0, double x1, double x2)
{
    const QString conductor = Globals.Job.CurrentJobType == u"z"_s ? u"uzem."_s : u"vodiče"_s;
    m_cells.DrawVerticalHeader(u"odpor"_s, u"ochranného"_s, conductor, top, bottom, x0, x1, u"W"_s);
    m_cells.DrawVerticalHeader(u"naměřený"_s, u"izolační"_s, u"odpor"_s, top, bottom, x1, x2, u"MW"_s);
}
