/*
 * Checks the attachment printout by reading back what was drawn. Each test stores the annex as
 * page text, opens the register, moves to one item by name and prints, then compares the recorded
 * canvas operations with expected texts, positions and block sizes in millimetres. The annex is
 * written before the register is opened, and the item is located after that, because the printout
 * is made for the current item.
 */
#include "printouts/RegisterPainters.h"

#include "core/PageTextFiles.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QString Courier = u"Courier New"_s;

class AttachmentTest : public RegisterPrintTest
{
protected:
    // ASSERT_TRUE returns from the function it stands in, so that function has to be void. A
    // failed write leaves only this helper; the calling test runs on with the failure recorded.
    void writeAnnex(const QStringList &lines)
    {
        ASSERT_TRUE(WritePageText(PageTextFile(0), PageText::fromLines(lines)));
    }
    // The attachment printed with the register standing on the named item.
    PrintedPages attachmentFor(const QString &name, bool printing = true)
    {
        // This is an EXPECT because the ASSERT macros do not compile in a function that returns a
        // value. If the name is not found, the failure is recorded and printing still goes ahead.
        EXPECT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, name));
        return printPages(7, true, printing);
    }
};

// The texts of a page that start with `prefix`, with the tops they are drawn at.
std::vector<std::pair<QString, double>> linesStartingWith(const std::vector<CanvasOp> &ops, const QString &prefix)
{
    std::vector<std::pair<QString, double>> lines;
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text && op.text.startsWith(prefix))
            lines.emplace_back(op.text, op.position.y());
    return lines;
}

// Only the top left corner is matched, so callers check the size themselves. The pointer refers
// into `ops` and is valid only as long as that vector.
const CanvasOp *roundRectAt(const std::vector<CanvasOp> &ops, double left, double top)
{
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::RoundRect && std::abs(op.rect.left() - left) < 1e-6
            && std::abs(op.rect.top() - top) < 1e-6)
            return &op;
    return nullptr;
}

} // namespace

TEST_F(AttachmentTest, AnnexOfOneStreamPageIsOnePageUnderItsHeadBlocks)
{
    writeAnnex({ u"Příloha: rozpis zásuvek"_s, u"Kancelář: 6 zásuvek"_s, u"Dílna: 4 zásuvky"_s });
    openRegister();
    const PrintedPages printed = attachmentFor(u"počítač"_s);
    EXPECT_EQ(printed.mode, 17);
    EXPECT_EQ(printed.jobTitle, u"xw Tessora - Příloha"_s);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages.front();

    // The number block is as wide as its text plus 2.2 mm and ends at 198, so its centre lies half
    // that width to the left of 198.
    const double numberWidth = TextWidthMm({ Courier, 9, {}, Qt::black }, u"Rs-24-0001"_s) + 2.2;
    ExpectDrawnTexts(page,
        {
            // The rows from 30.5 mm on, 4.5 mm apart.
            { u"Příloha: rozpis zásuvek"_s, DrawnText::Left, 29, DrawnText::Top, 30.5, Courier, 9 },
            { u"Kancelář: 6 zásuvek"_s, DrawnText::Left, 29, DrawnText::Top, 35, Courier, 9 },
            { u"Dílna: 4 zásuvky"_s, DrawnText::Left, 29, DrawnText::Top, 39.5, Courier, 9 },
            // The head: the last measurement, the word, the report number.
            { u"20.05.2024"_s, DrawnText::Centre, 23.5, DrawnText::Middle, 15.5, Courier, 9 },
            { u"PŘÍLOHA"_s, DrawnText::Centre, 110, DrawnText::Middle, 15.5, Courier, 9 },
            { u"Rs-24-0001"_s, DrawnText::Centre, 198 - numberWidth / 2, DrawnText::Middle, 15.5, Courier, 9 },
        });
    // The blocks must surround the texts checked above: 13 + 21 / 2 = 23.5 for the date, 101 + 18
    // / 2 = 110 for the word, 13 + 5 / 2 = 15.5 for the middle of both.
    const CanvasOp *date = roundRectAt(page, 13, 13);
    const CanvasOp *word = roundRectAt(page, 101, 13);
    ASSERT_NE(date, nullptr);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(date->rect, QRectF(13, 13, 21, 5));
    EXPECT_EQ(word->rect, QRectF(101, 13, 18, 5));
    // The footer line, and the outline of the sheet in the preview only.
    const auto footer = linesStartingWith(page, u" revizní technik: Jan Novák"_s);
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_DOUBLE_EQ(footer.front().second, 281);
    const auto outlined = [](const std::vector<CanvasOp> &ops) {
        return std::any_of(ops.begin(), ops.end(),
            [](const CanvasOp &op) { return op.kind == CanvasOp::Rectangle && op.rect == QRectF(0, 0, 210, 297); });
    };
    EXPECT_FALSE(outlined(page));
    EXPECT_TRUE(outlined(attachmentFor(u"počítač"_s, false).pages.front()));
}

TEST_F(AttachmentTest, LongAnnexGoesOnOverPagesEachStartingAtTheTopRow)
{
    QStringList lines;
    for (int n = 1; n <= 80; ++n)
        lines << u"řádek %1"_s.arg(n);
    writeAnnex(lines);
    openRegister();
    const PrintedPages printed = attachmentFor(u"počítač"_s);
    ASSERT_EQ(printed.pages.size(), 2u);

    // Every line once, in order; each page from 30.5 mm down in 4.5 mm steps.
    QStringList printedLines;
    for (const std::vector<CanvasOp> &page : printed.pages) {
        const auto rows = linesStartingWith(page, u"řádek "_s);
        ASSERT_FALSE(rows.empty());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].second, 30.5 + 4.5 * double(i), 1e-9) << rows[i].first.toStdString();
            printedLines << rows[i].first;
        }
        // The last row has to end above the footer line at 281. Row 54, counted from 0, ends at
        // 278 and row 55 would end at 282.5, so a page can hold at most 55 rows and 80 lines need
        // a second one.
        EXPECT_LT(rows.back().second + 4.5, 281);
    }
    EXPECT_EQ(printedLines, lines);
}

TEST_F(AttachmentTest, ReportNumberBlockEndsAtTheRightMarginWhateverTheNumber)
{
    writeAnnex({ u"text"_s });
    openRegister();
    struct Case
    {
        const char *name;
        QString typed;
        QString shown;
    };
    const std::vector<Case> cases = {
        { "empty", QString(), QString() },
        { "blanks around", u"  R-7  "_s, u"R-7"_s },
        { "long", u"RS-2024-000123-DODATEK-Č.2/24"_s, u"RS-2024-000123-DODATEK-Č.2/24"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reg().nxeCisloZpravy->setText(c.typed);
        // The page is copied out of the temporary result, so `block` points into a vector that
        // lives to the end of the case.
        const std::vector<CanvasOp> page = attachmentFor(u"počítač"_s).pages.at(0);
        // The width comes from the text without its outer blanks: if the blanks around R-7
        // counted, the block would start further left and not be found. With no number the block
        // is 2.2 wide and starts at 195.8.
        const double width = TextWidthMm({ Courier, 9, {}, Qt::black }, c.shown) + 2.2;
        const CanvasOp *block = roundRectAt(page, 198 - width, 13);
        ASSERT_NE(block, nullptr);
        EXPECT_NEAR(block->rect.right(), 198, 1e-9);
        EXPECT_NEAR(block->rect.height(), 5, 1e-9);
        if (!c.shown.isEmpty())
            ExpectDrawnTexts(
                page, { { c.shown, DrawnText::Centre, 198 - width / 2, DrawnText::Middle, 15.5, Courier, 9 } });
    }
}

TEST_F(AttachmentTest, DateBlockShowsTheLastMeasurementOrTheEndOfTheJob)
{
    writeAnnex({ u"text"_s });
    openRegister();
    struct Case
    {
        QString item;
        QString date;
    };
    // The attachment counts the current item alone; one never measured falls back to the day the
    // job was finished (DatVykonanoDo).
    const std::vector<Case> cases = {
        { u"konvice"_s, u"25.05.2024"_s },
        { u"lampa"_s, u"03.05.2024"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const std::vector<CanvasOp> page = attachmentFor(c.item).pages.at(0);
        ExpectDrawnTexts(page, { { c.date, DrawnText::Centre, 23.5, DrawnText::Middle, 15.5, Courier, 9 } });
    }
}
