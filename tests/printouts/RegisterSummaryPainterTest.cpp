/*
 * Prints the summary report of an inspection register onto a recording canvas and checks the
 * drawing operations, so texts, positions, fonts and frames are compared as data rather than as
 * images. A test first opens a register, either the fixture's default one or one built by
 * failingItems, then takes the recorded pages from printPages and searches them. The sentence test
 * instead paints inside an open print window, because it overwrites the counts just before
 * painting. Coordinates are millimetres on a 210 x 297 sheet. Counts, job kind and role words are
 * shared state, so they have to be set before the painting that reads them.
 */
#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/Technician.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include "support/RegisterFixtures.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// In the expectations below this face goes with headings, captions and list rows, while the
// Courier one goes with filled-in values such as dates, page number and instrument, and with the
// line naming the standard.
const QString Arial = u"Arial CE"_s;
const QString Courier = u"Courier New"_s;

using SummaryTest = RegisterPrintTest;

// Recently measured items (today being 1.6.2024): `failing` defective ones and one compliant.
RegisterContent failingItems(int failing)
{
    // The rows carry no ids of their own; idMist 1 and idSpot i point to rooms and items by their
    // position counted from 1. Items and measurements must therefore be added in step.
    RegisterContent c;
    c.rooms = { { { u"NazevMist"_s, u"Hala"_s } } };
    // The loop runs once more than `failing`, and that last item gets Stav 1 instead of 2. With 26
    // it makes 27 items, of which number 27 is the compliant one; with 0 it makes a single
    // compliant item.
    for (int i = 1; i <= failing + 1; ++i) {
        c.items.push_back({ { u"idMist"_s, 1 }, { u"Nazev"_s, u"spotřebič %1"_s.arg(i) },
            { u"Stav"_s, i <= failing ? 2 : 1 }, { u"DatMerPosl"_s, Day(2024, 5, 20) }, { u"ri1"_s, 1 } });
        // The compliant item gets a defect text too, so it is its state and not a missing text
        // that keeps it off the list.
        c.measurements.push_back({ { u"idSpot"_s, i }, { u"DatMer"_s, Day(2024, 5, 20) },
            { u"Stav"_s, i <= failing ? 2 : 1 }, { u"Zjisteno"_s, u"závada %1"_s.arg(i) } });
    }
    return c;
}

bool hasRoundRect(const std::vector<CanvasOp> &ops, const QRectF &rect)
{
    // Both corners are compared with a small tolerance, since QRectF stores a width and height and
    // recomputes the far corner, which can differ in the last digits from the literal used in a
    // test.
    return std::any_of(ops.begin(), ops.end(), [&](const CanvasOp &op) {
        return op.kind == CanvasOp::RoundRect && (op.rect.topLeft() - rect.topLeft()).manhattanLength() < 1e-6
            && (op.rect.bottomRight() - rect.bottomRight()).manhattanLength() < 1e-6;
    });
}

bool anyTextContains(const std::vector<CanvasOp> &ops, const QString &part)
{
    // Joining with a newline keeps a match within one drawn text: a part without a newline cannot
    // be found across the end of one text and the start of the next.
    return TextsOf(ops).join(u'\n').contains(part);
}

} // namespace

TEST_F(SummaryTest, FirstPageStatesTheCountsAndListsTheFailingItem)
{
    openRegister();
    const PrintedPages printed = printPages(0);
    EXPECT_EQ(printed.mode, 10);
    EXPECT_EQ(printed.jobTitle, u"xw Tessora - Souhrnná zpráva"_s);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages[0];

    // Middle of the first list row: 25 rows share 104 mm starting at 127.5, so a row is 4.16 high
    // and its centre lies at 127.5 + 2.08 = 129.58.
    const double row1 = 127.5 + 0.5 * 104 / 25;
    // Each entry gives the text, the horizontal anchor with its x, the vertical anchor with its y,
    // then the font. The counts sentence adds up as 1 + 1 = 2 measured out of 4 items. The
    // instrument and the date sit at 90.5 + 13 / 6, about 92.67, which is the centre of the first
    // of three equal lines in a height of 13.
    ExpectDrawnTexts(page,
        {
            { u"SOUHRNNÁ ZPRÁVA O REVIZI A KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s, DrawnText::Centre, 105, DrawnText::Top,
                64, Arial, 14, true },
            { u"provedené dle ČSN 33 1600 ed.2"_s, DrawnText::Centre, 105, DrawnText::Top, 71, Courier, 11 },
            { u"v tomto termínu byla provedena 1x tessora + 1x zkouška = měření 2 z celkového počtu 4 spotřebičů"_s,
                DrawnText::Centre, 105, DrawnText::Top, 77, Arial, 8, true },
            { u"Vyhodnocení:  Výsledky měření, prohlídek a zkoušek chodu jsou \"vyhovující\" kromě níže uvedených "
              u"spotřebičů:"_s,
                DrawnText::Left, 13, DrawnText::Top, 113, Arial, 8, true },
            { u"Revizní technik:"_s, DrawnText::Left, 13, DrawnText::Top, 26.3, Arial, 8, true },
            { u"Předmět tessora:"_s, DrawnText::Left, 101, DrawnText::Top, 26.3, Arial, 8, true },
            { u"Souhrn:"_s, DrawnText::Left, 13, DrawnText::Top, 86.3, Arial, 8, true },
            { u"Měřící přístroj:"_s, DrawnText::Left, 60, DrawnText::Top, 86.3, Arial, 8, true },
            { u"Datum tessora:"_s, DrawnText::Left, 137, DrawnText::Top, 86.3, Arial, 8, true },
            { u"Seznam nevyhovujících spotřebičů:"_s, DrawnText::Left, 13, DrawnText::Top, 123.3, Arial, 8, true },
            { u"umístění"_s, DrawnText::Left, 74, DrawnText::Top, 123.3, Arial, 8, true },
            { u"výrobní číslo"_s, DrawnText::Left, 104, DrawnText::Top, 123.3, Arial, 8, true },
            { u"zjištěné závady"_s, DrawnText::Left, 132, DrawnText::Top, 123.3, Arial, 8, true },
            { u"konvice Bosch"_s, DrawnText::Left, 23, DrawnText::Middle, row1, Arial, 8 },
            { u"Kancelář"_s, DrawnText::Left, 74, DrawnText::Middle, row1, Arial, 8 },
            { u"K-7"_s, DrawnText::Left, 104, DrawnText::Middle, row1, Arial, 8 },
            { u"<vadný přívod"_s, DrawnText::Left, 132, DrawnText::Middle, row1, Arial, 8 },
            { u"25.05.2024"_s, DrawnText::Centre, 23.5, DrawnText::Middle, 15.5, Courier, 9 },
            { u"01/01"_s, DrawnText::Centre, 107, DrawnText::Middle, 15.5, Courier, 9 },
            { u"Rs-24-0001"_s, DrawnText::Right, 196.9, DrawnText::Middle, 15.5, Courier, 9 },
            { u"Revex 2051"_s, DrawnText::Centre, 106, DrawnText::Middle, 90.5 + 13.0 / 6, Courier, 11 },
            { u"20.05.2024"_s, DrawnText::Right, 195, DrawnText::Middle, 90.5 + 13.0 / 6, Courier, 11 },
            { u"Provozovatel potvrzuje převzetí zprávy dne:"_s, DrawnText::Left, 13, DrawnText::Top, 245, Arial, 8,
                true },
            { u"podpis provozovatele"_s, DrawnText::Centre, 53, DrawnText::Top, 281, Arial, 8, true },
            { u"podpis revizního technika"_s, DrawnText::Centre, 149.5, DrawnText::Top, 281, Arial, 8, true },
        });
    const CanvasOp *row = FindText(page, u"konvice Bosch"_s);
    // A hard assertion, because the next line dereferences the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->font.color, QColor(0, 0, 255));
    // The row number stands right-aligned before the name.
    const auto number = std::find_if(page.begin(), page.end(), [&](const CanvasOp &op) {
        // The text "1" alone could match elsewhere on the page, so the vertical middle of the row
        // is compared as well.
        return op.kind == CanvasOp::Text && op.text == u"1"_s && std::abs(MiddleOf(op) - row1) < 0.001;
    });
    ASSERT_NE(number, page.end());
    EXPECT_NEAR(RightOf(*number), 18, 0.001);

    // One page: no note of a continuation, no footer, and the sheet's outline only in the preview.
    EXPECT_FALSE(anyTextContains(page, u"pokračování"_s));
    EXPECT_FALSE(anyTextContains(page, u"evidenční číslo:"_s));
    const auto outlined = [](const std::vector<CanvasOp> &ops) {
        return std::any_of(ops.begin(), ops.end(),
            [](const CanvasOp &op) { return op.kind == CanvasOp::Rectangle && op.rect == QRectF(0, 0, 210, 297); });
    };
    EXPECT_FALSE(outlined(page));
    // This call differs from the first one only in its flags, so the outline depends on the output
    // mode and not on the register's content.
    EXPECT_TRUE(outlined(printPages(0, false, false).pages.at(0)));
    // The list block keeps its 25 rows with their dotted lines, and the shaded background.
    EXPECT_TRUE(hasRoundRect(page, QRectF(QPointF(13, 127), QPointF(198, 232))));
    // The strict bounds leave out lines on the frame's own edges at 127 and 232, so 25 rows give
    // 24 separators between them. The x of 13 restricts the count to lines starting at the left
    // edge of the list.
    const auto dotted = std::count_if(page.begin(), page.end(), [](const CanvasOp &op) {
        return op.kind == CanvasOp::Line && op.pen.style == PenStyle::Dot && op.line.x1() == 13 && op.line.y1() > 127
            && op.line.y1() < 232;
    });
    EXPECT_EQ(dotted, 24);
    EXPECT_TRUE(std::any_of(page.begin(), page.end(), [](const CanvasOp &op) {
        return op.kind == CanvasOp::Fill && op.rect == QRectF(QPointF(8, 23), QPointF(202, 289));
    }));
}

// Both counts are spelled out only for a certified technician with revisions and tests above zero.
// Otherwise a single word stands before the sum: 3 and 2 without certification become "zkouška 5",
// and 5 and 0 with it become "tessora 5".
TEST_F(SummaryTest, CountsSentenceAndEvaluationFollowTheCountsTheKindAndTheTechnician)
{
    openRegister();
    struct Case
    {
        const char *name;
        QString kind;
        bool certified;
        // `all` picks the noun's form in the sentence, as in 1 spotřebiče against 12 spotřebičů.
        // `defective` only decides between the two evaluations: the noun there stays plural even
        // for 1.
        int revisions, tests, all, defective;
        QString sentence;
        QString evaluation;
        // The caption is expected even with no defective item, so the list heading does not depend
        // on the count.
        QString listCaption;
    };
    const QString allGood = u"Vyhodnocení:  Výsledky všech měření, prohlídek a zkoušek chodu jsou \"vyhovující\"."_s;
    const QString some = u"Vyhodnocení:  Výsledky měření, prohlídek a zkoušek chodu jsou \"vyhovující\" kromě níže "_s;
    const QString sentence = u"v tomto termínu byla provedena "_s;
    const std::vector<Case> cases = {
        { "revisions and tests", u"s"_s, true, 3, 2, 12, 0,
            sentence + u"3x tessora + 2x zkouška = měření 5 z celkového počtu 12 spotřebičů"_s, allGood,
            u"Seznam nevyhovujících spotřebičů:"_s },
        { "not certified", u"s"_s, false, 3, 2, 12, 1, sentence + u"zkouška 5 z celkového počtu 12 spotřebičů"_s,
            some + u"uvedených spotřebičů:"_s, u"Seznam nevyhovujících spotřebičů:"_s },
        { "no tests, certified", u"s"_s, true, 5, 0, 1, 0, sentence + u"tessora 5 z celkového počtu 1 spotřebiče"_s,
            allGood, u"Seznam nevyhovujících spotřebičů:"_s },
        { "no tests, not certified", u"n"_s, false, 5, 0, 1, 2, sentence + u"zkouška 5 z celkového počtu 1 nářadí"_s,
            some + u"uvedeného nářadí:"_s, u"Seznam nevyhovujícího nářadí:"_s },
        { "no revisions", u"v"_s, true, 0, 5, 7, 1, sentence + u"zkouška 5 z celkového počtu 7 svářeček"_s,
            some + u"uvedených svářeček:"_s, u"Seznam nevyhovujících svářeček:"_s },
        { "one medical device", u"z"_s, true, 0, 1, 1, 1, sentence + u"zkouška 1 z celkového počtu 1 přístroje"_s,
            some + u"uvedených přístrojů:"_s, u"Seznam nevyhovujících zdravotnických přístrojů:"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The role words are set before the window opens, so the painting below already uses them.
        ApplyRoleWords(c.certified);
        std::vector<CanvasOp> page;
        withPrintWindow(0, false, [&](TFormTisk &form) {
            Globals.Job.CurrentJobType = c.kind;
            // The counts are replaced after the window has been prepared and before PaintX, so the
            // sentence comes from these numbers and not from the register opened above.
            RegisterPrintContext &context = reg().PrintContext;
            context.PrintCountRevisions = c.revisions;
            context.PrintCountTests = c.tests;
            // This is the total named in the sentence, so it has to stay the sum of the two
            // counts: 3 + 2 gives "měření 5".
            context.PrintCountShown = c.revisions + c.tests;
            context.PrintCountAll = c.all;
            context.PrintCountDefective = c.defective;
            RecordingCanvas canvas;
            form.PaintX(canvas, true, 1);
            // The operations are copied out because the canvas ends with this lambda, while the
            // checks run after it.
            page = canvas.ops();
            // The job kind is global, so it goes back to "s" before the window helper continues
            // and before the next case starts.
            Globals.Job.CurrentJobType = u"s"_s;
        });
        EXPECT_NE(FindText(page, c.sentence), nullptr) << TextsOf(page).join(u'\n').toStdString();
        EXPECT_NE(FindText(page, c.evaluation), nullptr);
        EXPECT_NE(FindText(page, c.listCaption), nullptr);
    }
}

TEST_F(SummaryTest, TwentySixFailingItemsRunOnToASecondPage)
{
    // 26 is the smallest number that overflows the 25 rows of the first page; the 27th, compliant
    // item shows that filtering still works on the continuation page.
    openRegister(failingItems(26));
    const PrintedPages printed = printPages(0);
    ASSERT_EQ(printed.pages.size(), 2u);
    const std::vector<CanvasOp> &first = printed.pages[0];
    const std::vector<CanvasOp> &second = printed.pages[1];

    // Row 25 is the last on this page, centred at 127.5 + 24.5 * 4.16 = 229.42, inside the frame
    // that ends at 232. The page number already shows the total of 2, so the page count must be
    // known before the first page is painted.
    ExpectDrawnTexts(first,
        {
            { u"01/02"_s, DrawnText::Centre, 107, DrawnText::Middle, 15.5, Courier, 9 },
            { u"pokračování na další straně >>"_s, DrawnText::Right, 198, DrawnText::Top, 233, Arial, 8 },
            { u"spotřebič 1"_s, DrawnText::Left, 23, DrawnText::Middle, 127.5 + 0.5 * 104 / 25, Arial, 8 },
            { u"spotřebič 25"_s, DrawnText::Left, 23, DrawnText::Middle, 127.5 + 24.5 * 104 / 25, Arial, 8 },
        });
    EXPECT_EQ(FindText(first, u"spotřebič 26"_s), nullptr);
    EXPECT_FALSE(anyTextContains(first, u"evidenční číslo:"_s));

    // Without the heading blocks the list starts higher and is denser: 60 rows share 251 mm from
    // 27.5, which puts the first centre at about 29.59. Numbering carries on from the first page,
    // so this row is 26.
    const double row1 = 27.5 + 0.5 * 251 / 60;
    ExpectDrawnTexts(second,
        {
            { u"02/02"_s, DrawnText::Centre, 107, DrawnText::Middle, 15.5, Courier, 9 },
            { u"26"_s, DrawnText::Right, 18, DrawnText::Middle, row1, Arial, 8 },
            { u"spotřebič 26"_s, DrawnText::Left, 23, DrawnText::Middle, row1, Arial, 8 },
            { u"závada 26"_s, DrawnText::Left, 132, DrawnText::Middle, row1, Arial, 8 },
            { u"Seznam nevyhovujících spotřebičů:"_s, DrawnText::Left, 13, DrawnText::Top, 23.3, Arial, 8, true },
        });
    EXPECT_TRUE(hasRoundRect(second, QRectF(QPointF(13, 27), QPointF(198, 279))));
    // Later pages carry the footer and none of the first page's heading, blocks or note.
    EXPECT_TRUE(anyTextContains(second, u"evidenční číslo: 123/45"_s));
    EXPECT_FALSE(anyTextContains(second, u"SOUHRNNÁ ZPRÁVA"_s));
    EXPECT_FALSE(anyTextContains(second, u"Souhrn:"_s));
    EXPECT_FALSE(anyTextContains(second, u"pokračování"_s));
    EXPECT_EQ(FindText(second, u"spotřebič 27"_s), nullptr) << "the compliant item is not listed";
}

TEST_F(SummaryTest, AnItemOfAnotherStateCountsAsDefectiveWithoutBeingListed)
{
    RegisterContent content = failingItems(0);
    // Only the item's Stav changes to 3; its measurement keeps Stav 1. The defective count of 1
    // therefore follows the item's state, while the list takes in items with state 2.
    content.items[0][u"Stav"_s] = 3;
    openRegister(content);
    const PrintedPages printed = printPages(0);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages[0];
    EXPECT_EQ(reg().PrintContext.PrintCountDefective, 1);
    EXPECT_EQ(FindText(page, u"spotřebič 1"_s), nullptr);
    // The evaluation follows the defective count and not the length of the list, so the wording
    // with exceptions appears although no row is printed.
    EXPECT_NE(FindText(page,
                  u"Vyhodnocení:  Výsledky měření, prohlídek a zkoušek chodu jsou \"vyhovující\" kromě níže uvedených "
                  u"spotřebičů:"_s),
        nullptr);
}

TEST_F(SummaryTest, TechnicianBlocksAndTheAlternativeHeadingOfTheJob)
{
    openRegister();
    {
        const PrintedPages printed = printPages(0);
        const std::vector<CanvasOp> &page = printed.pages.at(0);
        // With a firm a single frame spans 30 to 58, and the second check makes sure that no
        // separate frame is drawn in its lower part.
        EXPECT_TRUE(hasRoundRect(page, QRectF(QPointF(13, 30), QPointF(93, 58))));
        EXPECT_FALSE(hasRoundRect(page, QRectF(QPointF(13, 48), QPointF(93, 58))));
    }
    // Without a firm the technician's block is lower and his numbers get a block of their own.
    setTechnicianFirm({});
    // The two keys replace the heading and the line under it. They are written before the next
    // printPages, whose output must show them at the same positions and in the same fonts as the
    // default texts.
    IniFile settings(reg().job().settingsFile());
    settings.WriteString(u"1153"_s, u"Nadpis"_s, u"ZPRÁVA O KONTROLE SPOTŘEBIČŮ DÍLNY"_s);
    settings.WriteString(u"1153"_s, u"Norma"_s, u"dle vnitřního předpisu"_s);
    const PrintedPages printed = printPages(0);
    const std::vector<CanvasOp> &page = printed.pages.at(0);
    // The same 30 to 58 span is now split into frames of 15 and 10 mm with a gap of 3 between
    // them.
    EXPECT_TRUE(hasRoundRect(page, QRectF(QPointF(13, 30), QPointF(93, 45))));
    EXPECT_TRUE(hasRoundRect(page, QRectF(QPointF(13, 48), QPointF(93, 58))));
    ExpectDrawnTexts(page,
        {
            { u"ZPRÁVA O KONTROLE SPOTŘEBIČŮ DÍLNY"_s, DrawnText::Centre, 105, DrawnText::Top, 64, Arial, 14, true },
            { u"dle vnitřního předpisu"_s, DrawnText::Centre, 105, DrawnText::Top, 71, Courier, 11 },
        });
}
