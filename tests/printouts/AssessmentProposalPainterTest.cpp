/*
 * Prints the proposal to discard (type 4) or repair (type 6) an item and checks its page through
 * recorded drawing operations. Each test opens a register, sets what it needs on the form, the
 * technician's record or the clock, and only then prints, as the page is built from the state at
 * that moment. A shared helper moves the dataset's cursor to the named item and prints that one.
 * The results are searched for texts, shapes and lines by their millimetre coordinates, and the
 * two kinds of proposal are also compared with each other operation by operation.
 */
#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

const QString Arial = u"Arial CE"_s;
const QString Courier = u"Courier New"_s;

// The identification's rows on the page: value tops 4 mm and captions 0.8 mm below the row top.
constexpr double RowTop[] = { 0, 109, 118, 127 };
// Rows count from 1, so entry 0 of the table is only a filler and the argument must be 1 to 3. For
// example row 2 gives a value top of 122 and a caption top of 118.8.
double valueTop(int row)
{
    return RowTop[row] + 4;
}
double captionTop(int row)
{
    return RowTop[row] + 0.8;
}
// Parameter values stand 1 mm left of their group's centre, their units 3.4 mm before its right.
constexpr double ParamValueCentre = (157.1 + 174.1) / 2 - 1;
// The parameter group spans 157.1 to 174.1, so the values are centred on 164.6 and the units on
// 170.7.
constexpr double UnitCentre = 174.1 - 3.4;

class ProposalTest : public RegisterPrintTest
{
protected:
    // The proposal (print type 4 discard, 6 repair) of one item, chosen by name; always one page.
    PrintedPages proposalOf(const QString &name, int printType = 4, bool printing = true)
    {
        // The print takes the row under the cursor, so a failed search would print another item;
        // the check reports that before any text comparison does.
        EXPECT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, name));
        PrintedPages printed = printPages(printType, true, printing);
        EXPECT_EQ(printed.pages.size(), 1u);
        // One empty page is added when nothing was printed, so callers may use front() without a
        // check of their own. The count check above has already recorded the failure.
        if (printed.pages.empty())
            printed.pages.emplace_back();
        return printed;
    }
    // Returns a copy, since the printed pages it comes from are a temporary that is gone when the
    // call ends.
    std::vector<CanvasOp> pageOf(const QString &name) { return proposalOf(name).pages.front(); }
};

// Compares two opposite corners, each by the sum of its x and y differences, because frame edges
// are computed and need not match to the last bit. Returns the first match or null. The pointer
// leads into the given vector, so it is valid only as long as that vector lives.
const CanvasOp *findShape(const std::vector<CanvasOp> &ops, CanvasOp::Kind kind, const QRectF &rect)
{
    for (const CanvasOp &op : ops)
        if (op.kind == kind && (op.rect.topLeft() - rect.topLeft()).manhattanLength() < 1e-6
            && (op.rect.bottomRight() - rect.bottomRight()).manhattanLength() < 1e-6)
            return &op;
    return nullptr;
}

// The ends are compared in order: a line drawn from right to left does not match one given from
// left to right. As with shapes, the result points into the vector or is null.
const CanvasOp *findLine(const std::vector<CanvasOp> &ops, const QLineF &line)
{
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Line && (op.line.p1() - line.p1()).manhattanLength() < 1e-6
            && (op.line.p2() - line.p2()).manhattanLength() < 1e-6)
            return &op;
    return nullptr;
}

// The texts drawn whose top lies at y (within a thousandth of a mm).
QStringList textsAtTop(const std::vector<CanvasOp> &ops, double y)
{
    // Collecting everything at one height lets a test state that a row is empty, or holds exactly
    // one text, which a search for a known text could not show.
    QStringList texts;
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text && std::abs(op.position.y() - y) < 0.001)
            texts.append(op.text);
    return texts;
}

} // namespace

TEST_F(ProposalTest, DiscardProposalShowsTheTechnicianTheSubjectAndTheItemInItsCells)
{
    openRegister();
    // The caption of the serial number is a setting of the form, not a fixed text. A value of its
    // own here shows that the proposal takes it over, as the third row of the maker group expects.
    reg().SerialNumberCaption = u"Výr. č."_s;
    const PrintedPages printed = proposalOf(u"počítač"_s);
    EXPECT_EQ(printed.mode, 14);
    EXPECT_EQ(printed.jobTitle, u"xw Tessora - Vyřazení"_s);
    const std::vector<CanvasOp> &page = printed.pages.front();
    // Captions and left-aligned values both start 1.2 mm inside their cell: edges 13, 57.4 and
    // 86.7 give 14.2, 58.6 and 87.9. Centred values use the middle of the cell, such as (132.4 +
    // 157.4) / 2 = 144.9 for the class. The firm stands in the second of six rows that share 22 mm
    // from 32.5 on, so its middle is 32.5 + 1.5 * 22 / 6 = 38. The date of issue must agree with
    // the day the clock shows during the test.
    ExpectDrawnTexts(page,
        {
            { u"NÁVRH NA VYŘAZENÍ ELEKTRICKÉHO ZAŘÍZENÍ"_s, DrawnText::Centre, 105, DrawnText::Top, 75, Arial, 14,
                true },
            { u"posouzení technického stavu"_s, DrawnText::Centre, 105, DrawnText::Top, 82, Courier, 11 },
            { u"Revizní technik:"_s, DrawnText::Left, 13, DrawnText::Top, 28.3, Arial, 8, true },
            { u"Revize Novák"_s, DrawnText::Left, 14.5, DrawnText::Middle, 32.5 + 1.5 * 22 / 6, Courier, 11 },
            { u"Předmět tessora:"_s, DrawnText::Left, 101, DrawnText::Top, 28.3, Arial, 8, true },
            { u"Identifikace zařízení:"_s, DrawnText::Left, 13, DrawnText::Top, 105, Arial, 8, true },
            // Basic information
            { u"Název"_s, DrawnText::Left, 14.2, DrawnText::Top, captionTop(1), Arial, 6 },
            { u"počítač"_s, DrawnText::Left, 14.2, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"Majitel"_s, DrawnText::Left, 14.2, DrawnText::Top, captionTop(2), Arial, 6 },
            { u"Elektro Novák v.o.s"_s, DrawnText::Left, 14.2, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"Provozovatel"_s, DrawnText::Left, 14.2, DrawnText::Top, captionTop(3), Arial, 6 },
            { u"Dílna s.r.o."_s, DrawnText::Left, 14.2, DrawnText::Top, valueTop(3), Arial, 9 },
            { u"Inventární číslo"_s, DrawnText::Left, 58.6, DrawnText::Top, captionTop(2), Arial, 6 },
            { u"INV-1"_s, DrawnText::Left, 58.6, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"Umístění"_s, DrawnText::Left, 58.6, DrawnText::Top, captionTop(3), Arial, 6 },
            { u"Kancelář"_s, DrawnText::Left, 58.6, DrawnText::Top, valueTop(3), Arial, 9 },
            // Maker
            { u"Výrobce"_s, DrawnText::Left, 87.9, DrawnText::Top, captionTop(1), Arial, 6 },
            { u"Dell"_s, DrawnText::Left, 87.9, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"Typové označení"_s, DrawnText::Left, 87.9, DrawnText::Top, captionTop(2), Arial, 6 },
            { u"OptiPlex"_s, DrawnText::Left, 87.9, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"Výr. č."_s, DrawnText::Left, 87.9, DrawnText::Top, captionTop(3), Arial, 6 },
            { u"SN-100"_s, DrawnText::Left, 87.9, DrawnText::Top, valueTop(3), Arial, 9 },
            { u"Rok výroby"_s, DrawnText::Left, 119.9, DrawnText::Top, captionTop(3), Arial, 6 },
            { u"2020"_s, DrawnText::Centre, 125.7, DrawnText::Top, valueTop(3), Arial, 9 },
            // Class, group and kind
            { u"Třída"_s, DrawnText::Left, 133.6, DrawnText::Top, captionTop(1), Arial, 6 },
            { u"I"_s, DrawnText::Centre, 144.9, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"B2"_s, DrawnText::Centre, 144.9, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"Druh"_s, DrawnText::Left, 133.6, DrawnText::Top, captionTop(3), Arial, 6 },
            { u"přenosný"_s, DrawnText::Centre, 144.9, DrawnText::Top, valueTop(3), Arial, 9 },
            // Parameters with their units
            { u"Napětí"_s, DrawnText::Left, 158.3, DrawnText::Top, captionTop(1), Arial, 6 },
            { u"230"_s, DrawnText::Centre, ParamValueCentre, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"V"_s, DrawnText::Centre, UnitCentre, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"150"_s, DrawnText::Centre, ParamValueCentre, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"W"_s, DrawnText::Centre, UnitCentre, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"0,5"_s, DrawnText::Centre, ParamValueCentre, DrawnText::Top, valueTop(3), Arial, 9 },
            { u"A"_s, DrawnText::Centre, UnitCentre, DrawnText::Top, valueTop(3), Arial, 9 },
            // Supply lead
            { u"Přívod"_s, DrawnText::Left, 175, DrawnText::Top, captionTop(1), Arial, 6 },
            { u"H05VV-F"_s, DrawnText::Centre, 185.3, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"1,5 mm2"_s, DrawnText::Centre, 185.3, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"2 m"_s, DrawnText::Centre, 185.3, DrawnText::Top, valueTop(3), Arial, 9 },
            // Conclusion, date of issue and signature
            { u"Závěr:"_s, DrawnText::Left, 13, DrawnText::Top, 155, Arial, 8, true },
            { u"bez závad 2024"_s, DrawnText::Centre, 105, DrawnText::Top, 160, Arial, 9 },
            { u"datum vystavení"_s, DrawnText::Centre, 53, DrawnText::Top, 270, Arial, 8, true },
            { u"1. červen 2024"_s, DrawnText::Centre, 53, DrawnText::Top, 264, Arial, 9 },
            { u"podpis revizního technika"_s, DrawnText::Centre, 150, DrawnText::Top, 270, Arial, 8, true },
        });
    // Filled-in values in the data colour, captions and units in black.
    for (const QString &text : { u"počítač"_s, u"230"_s, u"bez závad 2024"_s, u"1. červen 2024"_s }) {
        SCOPED_TRACE(text.toStdString());
        // Stops the test when the text is missing, because the next line reads through the
        // pointer.
        ASSERT_NE(FindText(page, text), nullptr);
        EXPECT_EQ(FindText(page, text)->font.color, QColor(0, 0, 255));
    }
    for (const QString &text : { u"Název"_s, u"V"_s, u"datum vystavení"_s })
        EXPECT_EQ(FindText(page, text)->font.color, QColor(Qt::black)) << text.toStdString();

    // Five framed groups, their thick frames overlapping by 0.3 mm, with the rules between rows.
    const double groups[][2] = { { 13, 87 }, { 86.7, 132.7 }, { 132.4, 157.4 }, { 157.1, 174.1 }, { 173.8, 196.8 } };
    for (const auto &g : groups) {
        SCOPED_TRACE(g[0]);
        // The frame covers three rows of 9 mm, 109 to 136, which puts the rules between them at
        // 118 and 127.
        const CanvasOp *frame = findShape(page, CanvasOp::Rectangle, QRectF(QPointF(g[0], 109), QPointF(g[1], 136)));
        ASSERT_NE(frame, nullptr);
        EXPECT_DOUBLE_EQ(frame->pen.width, 0.3);
        for (const double y : { 118.0, 127.0 }) {
            const CanvasOp *rule = findLine(page, QLineF(g[0], y, g[1], y));
            ASSERT_NE(rule, nullptr) << y;
            EXPECT_DOUBLE_EQ(rule->pen.width, 0.02);
        }
    }
    // The first row of the basic information belongs to the name alone, so its split starts at
    // 118. In the maker group only the third row is divided, between serial number and year, so
    // that split starts at 127.
    const CanvasOp *basicSplit = findLine(page, QLineF(57.4, 118, 57.4, 136));
    const CanvasOp *makerSplit = findLine(page, QLineF(118.7, 127, 118.7, 136));
    ASSERT_NE(basicSplit, nullptr);
    ASSERT_NE(makerSplit, nullptr);
    EXPECT_DOUBLE_EQ(makerSplit->pen.width, 0.02);

    // The dotted lines of the conclusion, the date and the signature.
    for (const QLineF &line : { QLineF(18, 165, 193, 165), QLineF(18, 269, 88, 269), QLineF(106, 269, 193, 269) }) {
        const CanvasOp *op = findLine(page, line);
        ASSERT_NE(op, nullptr) << line.x1() << " " << line.y1();
        EXPECT_EQ(op->pen.style, PenStyle::Dot);
        EXPECT_DOUBLE_EQ(op->pen.width, 0.05);
    }
    // The outline of the sheet in the preview only.
    EXPECT_EQ(findShape(page, CanvasOp::Rectangle, QRectF(0, 0, 210, 297)), nullptr);
    EXPECT_NE(findShape(proposalOf(u"počítač"_s, 4, false).pages.front(), CanvasOp::Rectangle, QRectF(0, 0, 210, 297)),
        nullptr);
}

TEST_F(ProposalTest, TechnicianWithoutFirmGetsHisNumbersInABlockHighEnoughForTwoRows)
{
    openRegister();
    struct Case
    {
        const char *name;
        QString firm;
        QString licence;
        double technicianHeight;
        bool numbersBlock;
    };
    // With a firm the technician's block is 23 mm high and reaches down to 55. Without one it ends
    // at 32 + 15 = 47, which leaves room for a separate block of numbers from 50 to 60. The long
    // licence checks that the two rows still fit when the text is much wider.
    const std::vector<Case> cases = {
        { "firm", u"Revize Novák"_s, u"E-9/2020"_s, 23, false },
        { "no firm", QString(), u"E-9/2020"_s, 15, true },
        { "no firm, long licence in 10 pt", QString(), u"E-9/2020 a E-10/2021 a E-11/2022"_s, 15, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setTechnicianFirm(c.firm);
        ClientDataSet &technicians = *FormMain->cdsTechnici;
        // A dataset record can be changed only between Edit and Post. All cases use the same open
        // register, so the firm and licence are set anew in each round and do not carry over from
        // the previous one.
        technicians.Edit();
        technicians.FieldByName(u"OpravneniCislo"_s).setAsString(c.licence);
        technicians.Post();

        const std::vector<CanvasOp> page = pageOf(u"počítač"_s);
        EXPECT_NE(findShape(page, CanvasOp::RoundRect, QRectF(QPointF(13, 32), QPointF(93, 32 + c.technicianHeight))),
            nullptr);
        const CanvasOp *numbers = findShape(page, CanvasOp::RoundRect, QRectF(QPointF(13, 50), QPointF(93, 60)));
        // Checks both directions: the block must be there without a firm and must be missing with
        // one.
        EXPECT_EQ(numbers != nullptr, c.numbersBlock);
        if (!c.numbersBlock) {
            EXPECT_NE(FindText(page, u"Revize Novák"_s), nullptr);
            continue;
        }
        // The two rows lie inside the block, one under the other without touching.
        const CanvasOp *first = FindText(page, u"Ev.č.  123/45"_s);
        const CanvasOp *second = FindText(page, u"Opr.č. "_s + c.licence);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->font.name, Courier);
        // Heights are measured with the font each row was really drawn in, so the test holds for
        // whatever size the rows get. The first row's bottom may touch the second row's top but
        // not pass it.
        EXPECT_LE(first->position.y() + TextHeightMm(first->font), second->position.y());
        EXPECT_GE(first->position.y(), 50);
        EXPECT_LE(second->position.y() + TextHeightMm(second->font), 60);
        // The firm from the first case must be gone from the page once it has been emptied.
        EXPECT_EQ(FindText(page, u"Revize Novák"_s), nullptr);
    }
}

TEST_F(ProposalTest, EmptyAndUnusualValuesOfTheItem)
{
    RegisterContent content;
    content.rooms = { { { u"NazevMist"_s, u"Sklad"_s } } };
    // The heater has a voltage of blanks only, no current and no measurement. The saw has a
    // maker's name too long for its cell and two measurements, which refer to it as item 2, its
    // place in this list.
    content.items = {
        { { u"idMist"_s, 1 }, { u"Nazev"_s, u"topidlo"_s }, { u"Stav"_s, 2 }, { u"Napeti"_s, u"  "_s },
            { u"Prikon"_s, 2000 } },
        { { u"idMist"_s, 1 }, { u"Nazev"_s, u"pila"_s }, { u"Stav"_s, 1 }, { u"DatMerPosl"_s, Day(2024, 5, 1) },
            { u"Napeti"_s, u"400"_s },
            { u"Vyrobce"_s, u"Výrobce se jménem mnohem delším než jeho buňka v identifikaci"_s } },
    };
    content.measurements = { { { u"idSpot"_s, 2 }, { u"DatMer"_s, Day(2024, 4, 1) }, { u"Zjisteno"_s, u"starší"_s } },
        { { u"idSpot"_s, 2 }, { u"DatMer"_s, Day(2024, 5, 1) }, { u"Zjisteno"_s, u"poslední nález"_s } } };
    openRegister(content);

    // Never measured: the identification without findings; a blank voltage without its unit; a
    // power of 2000 W as a whole number.
    const std::vector<CanvasOp> heater = pageOf(u"topidlo"_s);
    EXPECT_NE(FindText(heater, u"topidlo"_s), nullptr);
    // A voltage made of two spaces counts as missing, so its unit is left out as well; the same
    // goes for the current, which is not set at all.
    EXPECT_EQ(FindText(heater, u"V"_s), nullptr);
    ExpectDrawnTexts(heater,
        {
            { u"2000"_s, DrawnText::Centre, ParamValueCentre, DrawnText::Top, valueTop(2), Arial, 9 },
            { u"W"_s, DrawnText::Centre, UnitCentre, DrawnText::Top, valueTop(2), Arial, 9 },
        });
    EXPECT_EQ(FindText(heater, u"A"_s), nullptr);
    // Nothing at all may be drawn at the height of the conclusion's text, whatever its wording.
    EXPECT_EQ(textsAtTop(heater, 160), QStringList {});

    // The findings of the last measurement; a value wider than its cell is clipped to the cell.
    const std::vector<CanvasOp> saw = pageOf(u"pila"_s);
    ExpectDrawnTexts(saw,
        {
            { u"poslední nález"_s, DrawnText::Centre, 105, DrawnText::Top, 160, Arial, 9 },
            { u"400"_s, DrawnText::Centre, ParamValueCentre, DrawnText::Top, valueTop(1), Arial, 9 },
            { u"V"_s, DrawnText::Centre, UnitCentre, DrawnText::Top, valueTop(1), Arial, 9 },
        });
    // Of the findings from 1 April and 1 May only the later may appear; the earlier one is listed
    // first, so taking the first record would fail here.
    EXPECT_EQ(FindText(saw, u"starší"_s), nullptr);
    // The maker has the first row of its group to itself, so the clip spans the full group width,
    // 86.7 to 132.7, and one row in height.
    EXPECT_NE(findShape(saw, CanvasOp::Clip, QRectF(QPointF(86.7, 109), QPointF(132.7, 118))), nullptr);
}

TEST_F(ProposalTest, DiscardAndRepairProposalDifferOnlyInTheirTitles)
{
    openRegister();
    // The same item is used for both prints, so differences can come only from the print type. The
    // mode follows it: type 4 gives 14 and type 6 gives 16.
    const PrintedPages discard = proposalOf(u"konvice"_s, 4);
    const PrintedPages repair = proposalOf(u"konvice"_s, 6);
    EXPECT_EQ(repair.mode, 16);
    EXPECT_EQ(discard.jobTitle, u"xw Tessora - Vyřazení"_s);
    EXPECT_EQ(repair.jobTitle, u"xw Tessora - Oprava"_s);

    // Turning each operation into its description lets whole pages be compared as text, and a
    // failure can print the differing operations in readable form.
    const auto lines = [](const std::vector<CanvasOp> &ops) {
        QStringList described;
        for (const CanvasOp &op : ops)
            described.append(op.describe());
        return described;
    };
    QStringList a = lines(discard.pages.front());
    QStringList b = lines(repair.pages.front());
    // Equal counts are required before the loop, since it reads both lists by the same index; one
    // extra operation would also shift all that follow and hide the real difference.
    ASSERT_EQ(a.size(), b.size());
    QStringList differing;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            differing << a[i] << b[i];
    // Each differing operation adds two entries, the discard version and then the repair version,
    // so a size of 2 means exactly one operation differs: the title.
    ASSERT_EQ(differing.size(), 2) << differing.join(u'\n').toStdString();
    EXPECT_TRUE(differing[0].contains(u"NÁVRH NA VYŘAZENÍ ELEKTRICKÉHO ZAŘÍZENÍ"_s));
    EXPECT_TRUE(differing[1].contains(u"NEVYHOVUJÍCÍ ELEKTRICKÉ ZAŘÍZENÍ - NÁVRH NA OPRAVU"_s));
    // The description check only looks for the wording, so the place and font of the repair title
    // are compared here; they are those of the discard title.
    ExpectDrawnTexts(repair.pages.front(),
        { { u"NEVYHOVUJÍCÍ ELEKTRICKÉ ZAŘÍZENÍ - NÁVRH NA OPRAVU"_s, DrawnText::Centre, 105, DrawnText::Top, 75, Arial,
            14, true } });
}

TEST_F(ProposalTest, DateOfIssueIsTheDayOfPrintingInCzech)
{
    openRegister();
    struct Case
    {
        QDate today;
        QString text;
    };
    // The day is written without a leading zero and the month by its Czech name in the basic form,
    // "5. březen" and not "05." or "března". The last day of a year and a day of two digits are
    // covered too.
    const std::vector<Case> cases = {
        { QDate(2024, 6, 1), u"1. červen 2024"_s },
        { QDate(2025, 3, 5), u"5. březen 2025"_s },
        { QDate(2024, 12, 31), u"31. prosinec 2024"_s },
        { QDate(2026, 7, 14), u"14. červenec 2026"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The clock is fixed before printing because the page takes its date from it while being
        // painted. Comparing with a list of one text also makes sure that no second date is drawn
        // at that height.
        Clock::setFixed(QDateTime(c.today, QTime(14, 30)));
        const std::vector<CanvasOp> page = pageOf(u"konvice"_s);
        EXPECT_EQ(textsAtTop(page, 264), QStringList { c.text });
    }
}
