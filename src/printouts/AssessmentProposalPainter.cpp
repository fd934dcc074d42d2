// The proposals on the technical state of one register item (print modes 14 and 16): the
// technician and the subject, the item's identification, a conclusion with the findings of its
// last measurement, the date of issue, the signature line and the stamp. The discard and the
// repair proposal are the same page under another title.

#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/DateTime.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "printouts/ItemCard.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString CourierNew = u"Courier New"_s;

constexpr double SlotHeight = 148.5;
constexpr double IdentificationTop = 90;
constexpr double GroupTop = 19;
constexpr double GroupBottom = 46;
constexpr double GroupRowHeight = 9;
constexpr double ThinPen = 0.02;
constexpr double DottedPen = 0.05;

// The five groups of the identification; each starts 0.3 mm left of the previous one's right
// edge, so that their thick frames overlap.
constexpr double BasicLeft = 13, BasicRight = 87;
constexpr double MakerLeft = 86.7, MakerRight = 132.7;
constexpr double ClassLeft = 132.4, ClassRight = 157.4;
constexpr double ParamLeft = 157.1, ParamRight = 174.1;
constexpr double LeadLeft = 173.8, LeadRight = 196.8;
// Column rules: 60 % into the basic group, and 14 mm before the maker group's right edge.
constexpr double BasicSplit = BasicLeft + 0.6 * (BasicRight - BasicLeft);
constexpr double MakerSplit = MakerRight - 14;

// Block 11 holds two rows of the technician's data in "Courier New" 11 pt (10 pt for a long
// licence number) centred in two equal halves of its inner band (height - 1 mm): each half must
// be as high as a text cell, else the rows overprint. Rounded up to whole millimetres.
double registrationBlockHeight()
{
    return std::ceil(2 * TextHeightMm({ CourierNew, 11, {}, Qt::black }) + 1);
}

// The date of issue with the month in the nominative, as the program's other printouts give it:
// "1. červen 2024".
QString longCzechDate(double day)
{
    return FormatDateTime(u"d. mmmm yyyy"_s, day);
}

// The identification of the item the register window stands on. Its cells are those of the
// record card (6 pt captions, 9 pt values, 9 mm rows), in the proposal's own columns.
class ApplianceIdentification : ItemCard
{
public:
    ApplianceIdentification(TFormTisk &window, TForm9SpNar &reg) : ItemCard(window, reg, NoTitle, A5RecordCard) { }

    void paint();

private:
    void DrawIdentRule(double y, double x1, double x2) { m_cells.DrawCardHLine(x1, x2, y); }
    void DrawIdentColumnRule(double x, double y1, double y2) { m_cells.DrawCardVLine(x, y1, y2); }
    // The frame in the 0.3 mm pen, then the rules between its rows in the thin pen.
    void DrawIdentGroup(int rows, double left, double top, double right, double bottom)
    {
        m_cells.DrawCardSection(left, top, right, bottom, 1);
        m_canvas.setPenWidth(ThinPen);
        for (int k = 1; k < rows; ++k)
            DrawIdentRule(top + k * GroupRowHeight, left, right);
    }
    void DrawIdentCell(int row, CardAlign align, const QString &caption, double groupTop, double left, double right,
        const QString &value)
    {
        m_cells.DrawCardCell(row, align, caption, groupTop, left, right, value);
    }

    // The proposal has a title of its own.
    static inline const AlternativeTitle NoTitle {};
};

void ApplianceIdentification::paint()
{
    m_canvas.setBrushStyle(BrushStyle::Clear);
    DrawIdentGroup(3, BasicLeft, GroupTop, BasicRight, GroupBottom);
    DrawIdentGroup(3, MakerLeft, GroupTop, MakerRight, GroupBottom);
    DrawIdentGroup(3, ClassLeft, GroupTop, ClassRight, GroupBottom);
    DrawIdentGroup(3, ParamLeft, GroupTop, ParamRight, GroupBottom);
    DrawIdentGroup(3, LeadLeft, GroupTop, LeadRight, GroupBottom);
    m_canvas.setPen({ Qt::black, ThinPen, PenStyle::Solid });
    DrawIdentColumnRule(BasicSplit, GroupTop + GroupRowHeight, GroupBottom);
    DrawIdentColumnRule(MakerSplit, GroupTop + 2 * GroupRowHeight, GroupBottom);

    m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    const double t = GroupTop;
    DrawIdentCell(1, CardAlign::L, u"Název"_s, t, BasicLeft, BasicRight, item(u"Nazev"_s));
    DrawIdentCell(2, CardAlign::L, u"Majitel"_s, t, BasicLeft, BasicSplit, item(u"Majitel"_s));
    DrawIdentCell(3, CardAlign::L, u"Provozovatel"_s, t, BasicLeft, BasicSplit, item(u"Provozovatel"_s));
    DrawIdentCell(2, CardAlign::L, u"Inventární číslo"_s, t, BasicSplit, BasicRight, item(u"InvCislo"_s));
    DrawIdentCell(3, CardAlign::L, u"Umístění"_s, t, BasicSplit, BasicRight, roomName());
    DrawIdentCell(1, CardAlign::L, u"Výrobce"_s, t, MakerLeft, MakerRight, item(u"Vyrobce"_s));
    DrawIdentCell(2, CardAlign::L, u"Typové označení"_s, t, MakerLeft, MakerRight, item(u"TypoveOznaceni"_s));
    DrawIdentCell(3, CardAlign::L, m_reg.SerialNumberCaption, t, MakerLeft, MakerSplit, item(u"VyrobniCislo"_s));
    DrawIdentCell(3, CardAlign::C, u"Rok výroby"_s, t, MakerSplit, MakerRight, item(u"RokVyroby"_s));
    paintTechnicalDataCells(t, { ClassLeft, ClassRight, ParamLeft, ParamRight, LeadLeft, LeadRight });

    // The findings of the last measurement; an item never measured has none.
    m_canvas.setFont({ m_canvas.font().name, 9, {}, m_window.DataColor });
    m_measurements.Last();
    if (HasCurrentRow(m_measurements))
        m_canvas.DrawTextCentered(m_measurements.FieldByName(u"Zjisteno"_s).asString(), 105, 70);
    m_canvas.setFontColor(Qt::black);
}

void dottedLine(Canvas &canvas, double x1, double x2, double y)
{
    canvas.setPen({ Qt::black, DottedPen, PenStyle::Dot });
    canvas.drawLine(x1, y, x2, y);
}

} // namespace

void PaintApplianceIdentification(TFormTisk &window, int page, bool printing)
{
    Q_UNUSED(printing);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    Canvas &canvas = window.canvas();
    for (int slot = 1; slot <= reg->PrintContext.PrintRowsPerPage; ++slot) {
        if (!reg->GotoPrintRow(page, slot))
            continue;
        canvas.SetDrawOrigin(0, (slot - 1) * SlotHeight + IdentificationTop);
        ApplianceIdentification(window, *reg).paint();
    }
    canvas.SetDrawOrigin(0, 0);
}

void PaintAssessmentProposal(
    TFormTisk &window, int page, bool printing, const QString &documentWord, const QString &title)
{
    window.SetJobTitle(u"xw Tessora - "_s + documentWord);
    BeginRegisterPage(window, printing);
    Canvas &canvas = window.canvas();
    const RoleWords &roles = Globals.Roles;

    canvas.setFont({ ArialCE, 14, fsBold, Qt::black });
    canvas.DrawTextCentered(title, 105, 75);
    canvas.setFont({ CourierNew, 11, {}, Qt::black });
    canvas.DrawTextCentered(u"posouzení technického stavu"_s, 105, 82);

    const QString role = roles.RoleTitle + u':';
    if (PrintedTechnicianHasFirm()) {
        PaintTitleBlock(window, 10, role, 13, 32, 80, 23);
    } else {
        PaintTitleBlock(window, 10, role, 13, 32, 80, 15);
        PaintTitleBlock(window, 11, {}, 13, 50, 80, registrationBlockHeight());
    }
    PaintTitleBlock(window, 70, u"Předmět tessora:"_s, 101, 32, 97, 23);

    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFont({ ArialCE, 8, fsBold, Qt::black });
    canvas.DrawTextAt(u"Identifikace zařízení:"_s, 13, 105);
    PaintApplianceIdentification(window, page, printing);

    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFont({ ArialCE, 8, fsBold, Qt::black });
    canvas.DrawTextAt(u"Závěr:"_s, 13, 155);
    dottedLine(canvas, 18, 193, 165);

    dottedLine(canvas, 18, 88, 269);
    canvas.DrawTextCentered(u"datum vystavení"_s, 53, 270);
    canvas.setFont({ ArialCE, 9, {}, window.DataColor });
    canvas.DrawTextCentered(longCzechDate(Today()), 53, 264);

    dottedLine(canvas, 106, 193, 269);
    canvas.setFont({ ArialCE, 8, fsBold, Qt::black });
    canvas.DrawTextCentered(u"podpis "_s + roles.RoleTitleGenitive, 150, 270);
    window.DrawStamp(149.5, 230, 37);
}

void PaintDiscardProposal(TFormTisk &window, int page, bool printing)
{
    PaintAssessmentProposal(window, page, printing, u"Vyřazení"_s, u"NÁVRH NA VYŘAZENÍ ELEKTRICKÉHO ZAŘÍZENÍ"_s);
}

void PaintRepairProposal(TFormTisk &window, int page, bool printing)
{
    PaintAssessmentProposal(
        window, page, printing, u"Oprava"_s, u"NEVYHOVUJÍCÍ ELEKTRICKÉ ZAŘÍZENÍ - NÁVRH NA OPRAVU"_s);
}
