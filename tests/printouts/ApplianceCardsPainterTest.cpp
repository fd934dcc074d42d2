/*
 * Checks the appliance cards by recording what the print window draws and comparing texts,
 * positions, fonts, pens and colours. A test fills a register, opens it, and either prints all its
 * pages or paints the card of one located item through cardOf. The recorded operations are then
 * searched by text or by exact geometry. Positions are in millimetres on an A4 sheet. Register
 * content must be complete before openRegister, while print settings are written after it, since
 * their file name comes from the open job.
 */
#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/Technician.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString Arial = u"Arial CE"_s;
// The eight measurement rows share the space from 61 to 107.5 mm, which makes each 5.8125 mm high.
constexpr double RowHeight = (107.5 - 61) / 8;

double rowMiddle(int k)
{
    // k counts from 0 for the top row: row 0 has its middle at 63.90625 mm and row 7, the last, at
    // 104.59375 mm.
    return 61 + k * RowHeight + RowHeight / 2;
}

// Turns a bottom edge into the top edge that ExpectDrawnTexts compares, using the measured height
// of the default font at the given size.
double bottomTop(double bottom, double size)
{
    PrintFont font;
    font.size = size;
    return bottom - TextHeightMm(font);
}

bool isCutLine(const CanvasOp &op)
{
    // The line spans the full 210 mm at half of the 297 mm sheet height.
    return op.kind == CanvasOp::Line && op.line == QLineF(0, 148.5, 210, 148.5);
}

// Collects only text, so an empty result means that no words were drawn at or below the cut line;
// lines and fills there would go unnoticed.
QStringList textsInLowerHalf(const std::vector<CanvasOp> &ops)
{
    QStringList texts;
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text && op.position.y() >= 148.5)
            texts.append(op.text);
    return texts;
}

class CardsTest : public RegisterPrintTest
{
protected:
    // The card of one item, one to a sheet; `prepare` runs on the print window before it paints.
    std::vector<CanvasOp> cardOf(const QString &name, const std::function<void(TFormTisk &)> &prepare = {})
    {
        // Makes the item the current record before the print window opens. EXPECT is used here
        // because the ASSERT macros return without a value, which a function with a result does
        // not allow.
        EXPECT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, name));
        std::vector<CanvasOp> page;
        withPrintWindow(5, true, [&](TFormTisk &form) {
            EXPECT_EQ(form.PageCount, 1);
            // Runs before painting, so a setting changed here, such as black and white, already
            // shows in the recorded card.
            if (prepare)
                prepare(form);
            RecordingCanvas canvas;
            form.PaintX(canvas, true, 1);
            // The canvas lives only inside this callback, so its operations are copied out to the
            // variable that is returned.
            page = canvas.ops();
        });
        return page;
    }
};

} // namespace

TEST_F(CardsTest, TwoCardsGoOnASheetAboveAndBelowTheCutLine)
{
    RegisterContent content = SampleRegister();
    // Has to happen before the register is opened. Three items at two cards a sheet need two
    // sheets, the second only half used.
    content.items.pop_back(); // three items
    openRegister(content);
    const PrintedPages printed = printPages(3);
    // The reported mode is the number passed in plus 10: 3 gives 13 here, and 5 gives 15 further
    // down.
    EXPECT_EQ(printed.mode, 13);
    EXPECT_EQ(printed.jobTitle, u"xw Tessora - Karta"_s);
    ASSERT_EQ(printed.pages.size(), 2u);

    // The second card of a sheet is the first one moved down by half the sheet.
    const CanvasOp *first = FindText(printed.pages[0], u"počítač"_s);
    const CanvasOp *second = FindText(printed.pages[0], u"konvice"_s);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->position.y(), 23, 0.001);
    // The first card's name is at 23 mm, so the second one's is at 23 + 148.5 = 171.5 mm with the
    // same x.
    EXPECT_NEAR(second->position.y(), 23 + 148.5, 0.001);
    EXPECT_NEAR(second->position.x(), first->position.x(), 0.001);

    // The last sheet of an odd count: the cut line and one card in its upper half.
    const std::vector<CanvasOp> &last = printed.pages[1];
    const auto cut = std::find_if(last.begin(), last.end(), isCutLine);
    // Must stop the test on failure, because the iterator is dereferenced right after it.
    ASSERT_NE(cut, last.end());
    EXPECT_EQ(cut->pen.style, PenStyle::Dot);
    EXPECT_DOUBLE_EQ(cut->pen.width, 0.02);
    EXPECT_NE(FindText(last, u"vrtačka Bosch"_s), nullptr);
    EXPECT_EQ(textsInLowerHalf(last), QStringList());

    // One card a sheet: no cut line.
    const PrintedPages single = printPages(5);
    EXPECT_EQ(single.mode, 15);
    ASSERT_EQ(single.pages.size(), 3u);
    for (const std::vector<CanvasOp> &page : single.pages) {
        EXPECT_TRUE(std::none_of(page.begin(), page.end(), isCutLine));
        EXPECT_EQ(textsInLowerHalf(page), QStringList());
    }
}

TEST_F(CardsTest, CardShowsTheItemAndItsLastEightMeasurements)
{
    openRegister();
    const std::vector<CanvasOp> card = cardOf(u"počítač"_s);
    // The upper fields lie in rows 9 mm high that begin at 19, 28 and 37 mm. A label starts 0.8 mm
    // below the row's top and its value 4 mm below it: for the first row 19.8 and 23. Left-aligned
    // text starts 1.2 mm inside its cell, so a frame at 11 puts it at 12.2.
    ExpectDrawnTexts(card,
        {
            { u"Název"_s, DrawnText::Left, 12.2, DrawnText::Top, 19.8, Arial, 6 },
            { u"počítač"_s, DrawnText::Left, 12.2, DrawnText::Top, 23, Arial, 9, true },
            { u"Majitel"_s, DrawnText::Left, 12.2, DrawnText::Top, 28.8, Arial, 6 },
            { u"Elektro Novák v.o.s"_s, DrawnText::Left, 12.2, DrawnText::Top, 32, Arial, 9 },
            { u"INV-1"_s, DrawnText::Left, 56, DrawnText::Top, 32, Arial, 9 },
            { u"Kancelář"_s, DrawnText::Left, 56, DrawnText::Top, 41, Arial, 9 },
            { u"Dell"_s, DrawnText::Left, 86.2, DrawnText::Top, 23, Arial, 9 },
            { u"SN-100"_s, DrawnText::Left, 86.2, DrawnText::Top, 41, Arial, 9 },
            { u"2020"_s, DrawnText::Centre, 124, DrawnText::Top, 41, Arial, 9 },
            { u"B2"_s, DrawnText::Centre, 144.5, DrawnText::Top, 32, Arial, 9 },
            { u"Druh"_s, DrawnText::Left, 133.2, DrawnText::Top, 37.8, Arial, 6 },
            { u"230"_s, DrawnText::Centre, 165.5, DrawnText::Top, 23, Arial, 9 },
            { u"V"_s, DrawnText::Centre, 171.6, DrawnText::Top, 23, Arial, 9 },
            { u"1,5 mm2"_s, DrawnText::Centre, 187.5, DrawnText::Top, 32, Arial, 9 },
            // The table's headers.
            { u"MĚŘENÍ"_s, DrawnText::Left, 12.2, DrawnText::Top, 47.8, Arial, 6 },
            { u"datum měření"_s, DrawnText::Centre, 19.5, DrawnText::Top, bottomTop(60.2, 6), Arial, 6 },
            { u"další naměřené"_s, DrawnText::Centre, 66, DrawnText::Top, 47.8, Arial, 6 },
            { u"[mA]"_s, DrawnText::Centre, 52.5, DrawnText::Top, 54.8, Arial, 6 },
            { u"vyhodnocení"_s, DrawnText::Centre, 118.5, DrawnText::Top, 47.8, Arial, 6 },
            { u"příští"_s, DrawnText::Centre, 161.5, DrawnText::Top, 54.8, Arial, 6 },
            { u"revizní"_s, DrawnText::Centre, 184.5, DrawnText::Top, 54.8, Arial, 6 },
            { u"technik"_s, DrawnText::Centre, 184.5, DrawnText::Top, bottomTop(60.2, 6), Arial, 6 },
            { u"odpor"_s, DrawnText::Left, 29.2, DrawnText::Top, 59.8, Arial, 6 },
            // The oldest of the last eight measurements first, the last one in row 8.
            { u"20.05.17 Zk"_s, DrawnText::Left, 12.2, DrawnText::Middle, rowMiddle(0), Arial, 8 },
            { u"bez závad 2017"_s, DrawnText::Left, 85.2, DrawnText::Middle, rowMiddle(0), Arial, 8 },
            { u"20.05.24 R"_s, DrawnText::Left, 12.2, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            { u"0,12"_s, DrawnText::Centre, 33, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            { u"250,0"_s, DrawnText::Centre, 43, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            { u"1,25"_s, DrawnText::Centre, 79.5, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            { u"vyhovuje"_s, DrawnText::Centre, 144.5, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            { u"20.05.25 R"_s, DrawnText::Left, 154.2, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            { u"Jan Novák"_s, DrawnText::Centre, 184.5, DrawnText::Middle, rowMiddle(7), Arial, 8 },
            // Technician, instrument, signature.
            { u"Revizní technik"_s, DrawnText::Left, 12.2, DrawnText::Top, 109.3, Arial, 6 },
            { u"Jan Novák"_s, DrawnText::Left, 12.2, DrawnText::Top, 112.5, Arial, 9 },
            { u"123/45"_s, DrawnText::Left, 12.2, DrawnText::Top, 130.5, Arial, 9 },
            { u"Revex 2051"_s, DrawnText::Centre, 108, DrawnText::Top, 112.5, Arial, 9 },
            { u"3.4.2024"_s, DrawnText::Centre, 108, DrawnText::Top, 130.5, Arial, 9 },
            { u"Podpis"_s, DrawnText::Left, 133.2, DrawnText::Top, 109.3, Arial, 6 },
        });
    const QStringList texts = TextsOf(card);
    // The eight rows hold 2017 to 2024, so the finding of 2016 is the one that has to be left out.
    EXPECT_FALSE(texts.contains(u"bez závad 2016"_s));
    const CanvasOp *name = FindText(card, u"počítač"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font.color, QColor(0, 0, 255));
    // Sections are plain frames of 0.3 mm on the card's shaded background.
    EXPECT_TRUE(std::any_of(card.begin(), card.end(), [](const CanvasOp &op) {
        // The rectangle is given by two corners, so 84 and 46 are its right and bottom edges, not
        // a width and height. The clear brush lets the shaded background show through.
        return op.kind == CanvasOp::Rectangle && op.rect == QRectF(QPointF(11, 19), QPointF(84, 46))
            && op.pen.width == 0.3 && op.brush.style == BrushStyle::Clear;
    }));
    EXPECT_TRUE(std::any_of(card.begin(), card.end(), [](const CanvasOp &op) {
        // The background ends at 136.5 mm, above the cut line at 148.5. Moved down by half a sheet
        // it ends at 285 mm, still inside the 297 mm.
        return op.kind == CanvasOp::Fill && op.rect == QRectF(QPointF(10, 18), QPointF(200, 136.5));
    }));

    // Three measurements fill three rows.
    const std::vector<CanvasOp> drill = cardOf(u"vrtačka Bosch"_s);
    ExpectDrawnTexts(drill,
        {
            { u"22.01.24 R"_s, DrawnText::Left, 12.2, DrawnText::Middle, rowMiddle(0), Arial, 8 },
            { u"22.04.24 R"_s, DrawnText::Left, 12.2, DrawnText::Middle, rowMiddle(2), Arial, 8 },
        });
    // One result for each measurement; a higher count would mean that unused rows were filled too.
    EXPECT_EQ(TextsOf(drill).count(u"v pořádku"_s), 3);
}

TEST_F(CardsTest, AFailingItemIsMarkedInColourAndInBlackAndWhite)
{
    openRegister();
    struct Case
    {
        const char *name;
        bool blackAndWhite;
        QColor nameColour;
        QColor labelColour;
        QColor accent;
    };
    // In colour the failing item's name is red and its label stays black. In black and white the
    // marking is a black row behind white text, and the accent becomes dark grey.
    const std::vector<Case> cases = {
        { "colour", false, QColor(200, 0, 0), Qt::black, QColor(200, 0, 0) },
        { "black and white", true, Qt::white, Qt::white, QColor(70, 70, 70) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CanvasOp> card = cardOf(u"konvice"_s, [&](TFormTisk &form) {
            if (c.blackAndWhite)
                form.sbCB->click();
        });
        const CanvasOp *name = FindText(card, u"konvice"_s);
        const CanvasOp *label = FindText(card, u"Název"_s);
        ASSERT_TRUE(name && label);
        EXPECT_TRUE(name->font.style.testFlag(fsBold));
        EXPECT_EQ(name->font.color, c.nameColour);
        EXPECT_EQ(label->font.color, c.labelColour);
        const bool blackRow = std::any_of(card.begin(), card.end(), [](const CanvasOp &op) {
            // This covers only the first field row, from 19 to 28 mm, and not the whole frame down
            // to 46 mm.
            return op.kind == CanvasOp::Rectangle && op.rect == QRectF(QPointF(11, 19), QPointF(84, 28))
                && op.brush.style == BrushStyle::Solid && op.brush.color == QColor(Qt::black);
        });
        // Checks both directions: the black row must be there in black and white and must be
        // absent in colour.
        EXPECT_EQ(blackRow, c.blackAndWhite);
        // The failing measurement is printed whole in the accent colour.
        for (const QString &text : { u"25.05.24 Zk"_s, u"<vadný přívod"_s, u"nevyhovuje"_s }) {
            const CanvasOp *op = FindText(card, text);
            ASSERT_NE(op, nullptr) << text.toStdString();
            EXPECT_EQ(op->font.color, c.accent) << text.toStdString();
        }
        // The "<" that opens the finding is underlined.
        const CanvasOp *finding = FindText(card, u"<vadný přívod"_s);
        // The text is centred in its row, so its top is the middle less half the text height. The
        // underline is expected 2.4 mm below that top, starts at the text's left edge of 85.2 mm
        // and covers 85 percent of the width of the "<".
        const double top = MiddleOf(*finding) - TextHeightMm(finding->font) / 2;
        const double width = 0.85 * TextWidthMm(finding->font, u"<"_s);
        const auto underline = std::find_if(card.begin(), card.end(), [&](const CanvasOp &op) {
            return op.kind == CanvasOp::Line && std::abs(op.line.y1() - (top + 2.4)) < 0.001
                && std::abs(op.line.x1() - 85.2) < 0.001;
        });
        ASSERT_NE(underline, card.end());
        EXPECT_NEAR(underline->line.x2(), 85.2 + width, 0.001);
        EXPECT_DOUBLE_EQ(underline->pen.width, 0.16);
    }
}

TEST_F(CardsTest, RoleHeaderTitleAndMeasurementTypes)
{
    RegisterContent content = SampleRegister();
    // Item 4 is the one whose card is fetched below as "lampa"; the measurement must be added
    // before the register is opened.
    content.measurements.push_back({ { u"idSpot"_s, 4 }, { u"DatMer"_s, Day(2024, 5, 30) },
        { u"DatPristi"_s, Day(2025, 5, 30) }, { u"Stav"_s, 1 }, { u"ri1"_s, 100 }, { u"ri2"_s, 150 } });
    openRegister(content);
    IniFile settings(reg().job().settingsFile());
    settings.WriteString(u"1153"_s, u"Nadpis"_s, u"ZÁZNAM O KONTROLE"_s);
    settings.WriteString(u"1153"_s, u"Norma"_s, u"dle ČSN 33 1600"_s);

    // Has to come before the card is painted. With false the column header no longer contains
    // "revizní", which the card with all fields shows above "technik".
    ApplyRoleWords(false);
    const std::vector<CanvasOp> card = cardOf(u"lampa"_s);
    const QStringList texts = TextsOf(card);
    EXPECT_TRUE(texts.contains(u"30.05.24 Po"_s));
    EXPECT_TRUE(texts.contains(u"30.05.25 ?"_s));
    EXPECT_TRUE(texts.contains(u"technik"_s));
    EXPECT_FALSE(texts.contains(u"revizní"_s));
    // The title is the heading, a space and the standard's text, drawn in bold at 10 pt when it
    // fits.
    ExpectDrawnTexts(
        card, { { u"ZÁZNAM O KONTROLE dle ČSN 33 1600"_s, DrawnText::Left, 10, DrawnText::Top, 10, Arial, 10, true } });

    // A title too wide for the card steps down, to 7 pt at the most.
    const auto widthAt = [](double size, const QString &text) {
        PrintFont font;
        font.size = size;
        // The title is drawn bold, so it must be measured bold too; regular letters would give a
        // wrong limit.
        font.style = fsBold;
        return TextWidthMm(font, text);
    };
    // The shortest title that no longer fits at `size` + 1 pt.
    const auto tooWideFor = [&](double size) {
        QString heading;
        // Each added M widens the text, so the loop ends at the first length beyond 186 mm. For
        // size 9 this gives a heading that is just too wide at 10 pt. The space is measured as
        // well, because the card draws it even when nothing follows.
        while (widthAt(size + 1, heading + u' ') <= 186)
            heading += u'M';
        return heading;
    };
    // With the second part empty, the drawn title is just the heading and a trailing space, which
    // is why the search below adds that space.
    settings.WriteString(u"1153"_s, u"Norma"_s, {});
    for (const double size : { 10.0, 9.0, 8.0, 7.0 }) {
        const QString heading = size == 10 ? u"KRÁTKÝ"_s : tooWideFor(size);
        // Confirms that the chosen heading really fits at the expected size, since otherwise the
        // card would rightly go one step lower. At 7 pt this does not matter, as there is no
        // smaller step.
        ASSERT_TRUE(size == 7 || widthAt(size, heading + u' ') <= 186);
        // At 7 pt it stops: a longer title stays at 7 pt too.
        const QStringList titles = size == 7 ? QStringList { heading, heading + heading } : QStringList { heading };
        for (const QString &text : titles) {
            // The setting is rewritten before each card is painted, so every title length is tried
            // on a newly recorded card.
            settings.WriteString(u"1153"_s, u"Nadpis"_s, text);
            const std::vector<CanvasOp> shrunk = cardOf(u"lampa"_s);
            const CanvasOp *title = FindText(shrunk, text + u' ');
            ASSERT_NE(title, nullptr) << text.size();
            EXPECT_DOUBLE_EQ(title->font.size, size) << text.size();
        }
    }
}
