// The summary report of a register (print mode 10): page 1 says what was inspected, by whom, with
// which instrument, how many items were measured and whether they comply, and lists the failing
// items; the list goes on over further pages.

#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "platform/DateTime.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/JobSettingsScope.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/ReportPainter.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"
#include "register/RegisterEditing.h"

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString CourierNew = u"Courier New"_s;

// With ListWidth this puts the list's right edge at 198 mm, where the number block and the date
// block end too.
constexpr double ListLeft = 13;
constexpr double ListWidth = 185;
// The first page's list grows with its row count: 25 rows make 105 mm, from 127 down to 232, just
// above the continuation note at 233.
constexpr double FirstPageRowMm = 4.2;

// Two digits as the label was laid out for; a page number of three digits is shown whole.
QString pageNumber(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Made for one page. It keeps references to the window, the register and the register's print
// context, so these must outlive it.
class SummaryPainter
{
public:
    SummaryPainter(TFormTisk &window, TForm9SpNar &reg, int page)
        : m_window(window), m_canvas(window.canvas()), m_reg(reg), m_context(reg.PrintContext), m_page(page)
    {
    }

    void paintTopBlocks();
    void paintFirstPage(const AlternativeTitle &title);
    void paintLaterPage();

private:
    // Replaces the whole font, so a call without style or colour goes back to regular black,
    // whatever the previous text used.
    void font(const QString &name, double size, FontStyles style = {}, const QColor &colour = Qt::black)
    {
        m_canvas.setFont({ name, size, style, colour });
    }
    QString countsSentence() const;
    QString evaluationLine() const;
    void paintFailingItemList(int blockId, double top, double height);

    TFormTisk &m_window;
    Canvas &m_canvas;
    TForm9SpNar &m_reg;
    const RegisterPrintContext &m_context;
    const int m_page;
};

void SummaryPainter::paintTopBlocks()
{
    PaintTitleBlock(m_window, 1, {}, 13, 13, 21, 5, FormatDateTime(u"dd.mm.yyyy"_s, m_context.PrintLastDate));
    PaintTitleBlock(m_window, 3, {}, 101, 13, 12, 5, pageNumber(m_page) + u'/' + pageNumber(m_window.PageCount));
    PaintNumberBlock(m_window, 198, 13, RegisterReportNumber(m_reg));
}

// Without tests the sentence uses the inspection word; with tests it says zkouška, and it gives
// the split just when there are revisions too and TechnicianIsRT is set. 3 revisions, 2 tests and
// 40 shown then read "3x tessora + 2x zkouška = měření 40".
QString SummaryPainter::countsSentence() const
{
    const RoleWords &roles = Globals.Roles;
    const QString shown = QString::number(m_context.PrintCountShown);
    QString done;
    if (m_context.PrintCountTests == 0)
        done = roles.InspectionWord + u' ' + shown;
    else if (m_context.PrintCountRevisions == 0 || !roles.TechnicianIsRT)
        done = u"zkouška "_s + shown;
    else
        done = QString::number(m_context.PrintCountRevisions) + u"x tessora + "_s
            + QString::number(m_context.PrintCountTests) + u"x zkouška = měření "_s + shown;
    // The noun follows "z celkového počtu" and so stands in the genitive: singular for a total of
    // 1, plural for the rest, 0 included. Nářadí has the same form in both.
    const QString noun = m_context.PrintCountAll == 1
        ? ByRegisterKind(Globals.Job.CurrentJobType, u"nářadí"_s, u"spotřebiče"_s, u"svářečky"_s, u"přístroje"_s)
        : ByRegisterKind(Globals.Job.CurrentJobType, u"nářadí"_s, u"spotřebičů"_s, u"svářeček"_s, u"přístrojů"_s);
    return u"v tomto termínu byla provedena "_s + done + u" z celkového počtu "_s
        + QString::number(m_context.PrintCountAll) + u' ' + noun;
}

// The second wording says "níže" and ends in a colon because the list of failing items is painted
// right below it.
QString SummaryPainter::evaluationLine() const
{
    if (m_context.PrintCountDefective == 0)
        return u"Vyhodnocení:  Výsledky všech měření, prohlídek a zkoušek chodu jsou \"vyhovující\"."_s;
    return u"Vyhodnocení:  Výsledky měření, prohlídek a zkoušek chodu jsou \"vyhovující\" kromě níže "_s
        + ByRegisterKind(Globals.Job.CurrentJobType, u"uvedeného nářadí"_s, u"uvedených spotřebičů"_s,
            u"uvedených svářeček"_s, u"uvedených přístrojů"_s)
        + u':';
}

void SummaryPainter::paintFirstPage(const AlternativeTitle &title)
{
    const RoleWords &roles = Globals.Roles;
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrush({ m_window.ShadeColor, BrushStyle::Solid });
    // The shading goes down first, since the fill would cover what was drawn before it in that
    // area.
    m_canvas.fillRect(8, 23, 202, 289);
    // A solid brush would put a ground of its own behind the texts; cleared, it lets the shading
    // show through.
    m_canvas.setBrushStyle(BrushStyle::Clear);

    font(ArialCE, 14, fsBold);
    m_canvas.DrawTextCentered(title.heading.isEmpty() ? ReportText(0) : title.heading, 105, 64);
    font(CourierNew, 11);
    m_canvas.DrawTextCentered(title.norm.isEmpty() ? ReportText(9) : title.norm, 105, 71);
    font(ArialCE, 8, fsBold);
    m_canvas.DrawTextCentered(countsSentence(), 105, 77);

    const QString role = roles.RoleTitle + u':';
    // Both layouts fill the same space, from 30 to 58 mm: one block 28 high, or one of 15 and a
    // second of 10 that starts at 48.
    if (PrintedTechnicianHasFirm()) {
        PaintTitleBlock(m_window, 10, role, 13, 30, 80, 28);
    } else {
        PaintTitleBlock(m_window, 10, role, 13, 30, 80, 15);
        PaintTitleBlock(m_window, 11, {}, 13, 48, 80, 10);
    }
    PaintTitleBlock(m_window, 70, u"Předmět "_s + roles.InspectionWordGenitive + u':', 101, 30, 97, 28);
    PaintTitleBlock(m_window, 71, u"Souhrn:"_s, 13, 90, 38, 14);
    PaintTitleBlock(m_window, 72, u"Měřící přístroj:"_s, 60, 90, 68, 14);
    PaintTitleBlock(m_window, 73, u"Datum "_s + roles.InspectionWordGenitive + u':', 137, 90, 61, 14);

    m_canvas.setBrushStyle(BrushStyle::Clear);
    font(ArialCE, 8, fsBold);
    m_canvas.DrawTextAt(evaluationLine(), 13, 113);

    paintFailingItemList(74, 127, m_context.PrintFirstPageRows * FirstPageRowMm);

    PaintTitleBlock(m_window, 50, u"Provozovatel potvrzuje převzetí zprávy dne:"_s, 73, 243, 20, 7);
    PaintTitleBlock(m_window, 51, u"podpis provozovatele"_s, 13, 252, 80, 28);
    PaintTitleBlock(m_window, 52, u"podpis "_s + roles.RoleTitleGenitive, 101, 243, 97, 37);
    if (m_window.PageCount > 1) {
        m_canvas.setBrushStyle(BrushStyle::Clear);
        font(ArialCE, 8);
        m_canvas.DrawTextRight(u"pokračování na další straně >>"_s, 198, 233);
    }
    m_window.DrawStamp(149.5, 243, 37);
}

void SummaryPainter::paintLaterPage()
{
    // The list ends at 279, which leaves room for the footer text at 281.
    paintFailingItemList(75, 27, 252);
    PaintPageFooter(m_window);
}

void SummaryPainter::paintFailingItemList(int blockId, double top, double height)
{
    const QString caption = u"Seznam "_s
        + ByRegisterKind(Globals.Job.CurrentJobType, u"nevyhovujícího nářadí"_s, u"nevyhovujících spotřebičů"_s,
            u"nevyhovujících svářeček"_s, u"nevyhovujících zdravotnických přístrojů"_s)
        + u':';
    PaintTitleBlock(m_window, blockId, caption, ListLeft, top, ListWidth, height);

    m_canvas.setBrushStyle(BrushStyle::Clear);
    font(ArialCE, 8, fsBold);
    const double headingTop = top - 3.7;
    m_canvas.DrawTextAt(u"umístění"_s, 74, headingTop);
    m_canvas.DrawTextAt(m_reg.SerialNumberCaption.toLower(), 104, headingTop);
    m_canvas.DrawTextAt(u"zjištěné závady"_s, 132, headingTop);

    font(ArialCE, 8, {}, m_window.DataColor);
    const int count = m_page == 1 ? m_context.PrintFirstPageRows : m_context.PrintRowsPerPage;
    // Guards the division below; the frame and its headings are already on the page by then.
    if (count <= 0)
        return;
    // Half a millimetre is kept free at the top and at the bottom. With 25 rows in 105 mm the
    // pitch is 4.16, and the first row's middle lies at 127 + 0.5 + 2.08 = 129.58.
    const double pitch = (height - 1) / count;
    ClientDataSet &items = *m_reg.cdsSpot;
    ClientDataSet &measurements = *m_reg.cdsMer;
    for (int i = 1; i <= count; ++i) {
        // The field reads below name no row, so they depend on this call to make the item current.
        // A slot without an item stays blank and doesn't shift the others, as y comes from i
        // alone.
        if (!m_reg.GotoPrintRow(m_page, i))
            continue;
        const double y = top + 0.5 + (i - 0.5) * pitch;
        m_canvas.DrawTextRightMiddle(QString::number(m_reg.PrintRowRecNo(m_page, i)), 18, y);
        m_canvas.DrawTextMiddle(m_reg.ItemFullName(), 23, y);
        const qint64 room = items.FieldByName(u"idMist"_s).asInteger();
        m_canvas.DrawTextMiddle(m_reg.roomName(room), 74, y);
        m_canvas.DrawTextMiddle(items.FieldByName(u"VyrobniCislo"_s).asString(), 104, y);
        // An item may have no measurement row; its defect column is then left empty.
        if (HasCurrentRow(measurements))
            m_canvas.DrawTextMiddle(measurements.FieldByName(u"Zjisteno"_s).asString(), 132, y);
    }
}

} // namespace

void PaintRegisterSummary(TFormTisk &window, int page, bool printing)
{
    window.SetJobTitle(u"xw Tessora - Souhrnná zpráva"_s);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    // Held in a named variable so that the settings scope lasts until the page is painted; a
    // temporary would end at once.
    const JobSettingsScope settings(window, reg->job().settingsFile());
    const AlternativeTitle title = ReadAlternativeTitle(settings.ini());
    BeginRegisterPage(window, printing);

    SummaryPainter painter(window, *reg, page);
    painter.paintTopBlocks();
    if (page == 1)
        painter.paintFirstPage(title);
    else
        painter.paintLaterPage();
}
