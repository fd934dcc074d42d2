/*
 * Prints the protocol card (print type 8) of register items and checks the recorded drawing
 * operations: texts with their anchor, place in millimetres and font, and the frames, lines and
 * clips around them. Each test opens the register first, because an item is picked by moving the
 * dataset's cursor and a single card is printed for the row it stands on. Expected places are
 * worked out here from column widths, so a moved column fails on its coordinates. The medical
 * variant skips the usual print helper and paints from inside the print window, where it switches
 * the job type.
 */
#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "platform/ClientDataSet.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

using namespace Qt::StringLiterals;

namespace {

const QString Arial = u"Arial CE"_s;
const QString Courier = u"Courier New"_s;

// The right half of the page, 107.5 to 195 mm, holds three equal columns with two gaps of 5 mm, so
// each is 77.5 / 3 = 25.83 mm wide. The class column runs from 107.5 to 133.33 (centre 120.42),
// the parameters from 138.33 to 164.17 (centre 151.25) and the lead from 169.17 to 195 (centre
// 182.08). A changed gap or margin has to be carried through all of these sums.
constexpr double ClassCentre = (107.5 + 107.5 + 77.5 / 3) / 2;
constexpr double ParamCentre = (107.5 + 77.5 / 3 + 5 + 107.5 + 2 * 77.5 / 3 + 5) / 2;
constexpr double ParamRight = 107.5 + 2 * 77.5 / 3 + 5;
constexpr double LeadCentre = (ParamRight + 5 + 195) / 2;
// The bottom sections start from thirds of 170 mm, but the first is 16 mm narrower and the second
// 8 mm wider, with 5 mm between them. That puts the instrument at 60.67 mm and the technician at
// 130.33 mm.
constexpr double InstrumentLeft = 15 + 170.0 / 3 - 16 + 5;
constexpr double TechnicianLeft = InstrumentLeft + 170.0 / 3 + 8 + 5;

class ProtocolTest : public RegisterPrintTest
{
protected:
    // The protocol card of one item, chosen by name.
    std::vector<CanvasOp> cardOf(const QString &name)
    {
        // Locating the row is what selects the card, so the register must already be open. The
        // checks here are EXPECT because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, name));
        const PrintedPages printed = printPages(8, true);
        EXPECT_EQ(printed.mode, 18);
        EXPECT_EQ(printed.jobTitle, u"xw Tessora - Karta"_s);
        EXPECT_EQ(printed.pages.size(), 1u);
        // A print without pages yields an empty card instead of calling front() on an empty
        // vector, which would be undefined; the caller's own text checks then fail normally.
        return printed.pages.empty() ? std::vector<CanvasOp> {} : printed.pages.front();
    }
};

// The top of a text in "Arial CE" whose bottom is at `bottom`.
double bottomTop(double bottom, double size)
{
    // Only the size is set, the other font properties keep their defaults, so the result fits
    // plain texts and not bold ones. The height is measured rather than written as a number
    // because it depends on the font.
    PrintFont font;
    font.size = size;
    return bottom - TextHeightMm(font);
}

} // namespace

TEST_F(ProtocolTest, CardOfAnItemShowsItsDataAndLastMeasurementInTheirCells)
{
    openRegister();
    const std::vector<CanvasOp> page = cardOf(u"počítač"_s);
    // The list may leave texts out; what it names must be found at the given place. In the upper
    // sections a label stands 1.2 mm right of and 0.8 mm below its cell's corner, and a
    // left-aligned value 5.2 mm and 4.5 mm: the cell at (15, 52) gives 16.2 / 52.8 and 20.2 /
    // 56.5, and rows follow every 11 mm. Parameter values sit 1 mm left of the centre to leave
    // room for the unit. In the table the narrow columns are 13 mm apart (21.5, 34.5, 47.5), and a
    // header over two of them is centred on their common edge, 67.
    ExpectDrawnTexts(page,
        {
            { u"ZPRÁVA O REVIZI A KONTROLE ELEKTRICKÉHO SPOTŘEBIČE"_s, DrawnText::Centre, 105, DrawnText::Top, 32,
                Arial, 14, true },
            { u"provedené dle ČSN 33 1600 ed.2"_s, DrawnText::Centre, 105, DrawnText::Top, 39, Courier, 11 },
            { u"TESSORA - NAMĚŘENÉ HODNOTY a VYHODNOCENÍ:"_s, DrawnText::Left, 14, DrawnText::Top, 133, Arial, 11,
                true },
            { u"POTVRZENÍ:"_s, DrawnText::Left, 14, DrawnText::Top, 220, Arial, 11, true },
            { u"Potvrzuji převzetí zprávy dne:"_s, DrawnText::Left, 15, DrawnText::Top, 231.5, Arial, 8, true },
            { u"CELKOVÉ HODNOCENÍ SPOTŘEBIČE:"_s, DrawnText::Left, 105, DrawnText::Top, 231.5, Arial, 8, true },
            { u"VYHOVUJE"_s, DrawnText::Centre, 180, DrawnText::Top, 231.5, Arial, 8, true },
            { u"podpis provozovatele"_s, DrawnText::Centre, 55, DrawnText::Top, 281, Arial, 8, true },
            { u"podpis revizního technika"_s, DrawnText::Centre, 150, DrawnText::Top, 281, Arial, 8, true },
            // The top blocks: the last measurement, the sheet and the number of the item's card.
            { u"20.05.2024"_s, DrawnText::Centre, 25.5, DrawnText::Middle, 15.5, Courier, 9 },
            { u"list 1/1"_s, DrawnText::Centre, 99, DrawnText::Middle, 15.5, Courier, 9 },
            { u"Rs-24-0001/00001"_s, DrawnText::Right, 193.9, DrawnText::Middle, 15.5, Courier, 9 },
            // Cells: the label in the corner of its row, the value under it.
            { u"Název"_s, DrawnText::Left, 16.2, DrawnText::Top, 52.8, Arial, 8 },
            { u"počítač"_s, DrawnText::Left, 20.2, DrawnText::Top, 56.5, Arial, 10 },
            { u"Elektro Novák v.o.s."_s, DrawnText::Left, 20.2, DrawnText::Top, 67.5, Arial, 10 },
            { u"Provozovatel"_s, DrawnText::Left, 16.2, DrawnText::Top, 74.8, Arial, 8 },
            { u"Inventární číslo"_s, DrawnText::Left, 108.7, DrawnText::Top, 63.8, Arial, 8 },
            { u"INV-1"_s, DrawnText::Left, 112.7, DrawnText::Top, 67.5, Arial, 10 },
            { u"Kancelář"_s, DrawnText::Left, 112.7, DrawnText::Top, 78.5, Arial, 10 },
            { u"Dell"_s, DrawnText::Left, 20.2, DrawnText::Top, 94.5, Arial, 10 },
            { u"OptiPlex"_s, DrawnText::Left, 20.2, DrawnText::Top, 105.5, Arial, 10 },
            { u"Výrobní číslo"_s, DrawnText::Left, 16.2, DrawnText::Top, 112.8, Arial, 8 },
            { u"SN-100"_s, DrawnText::Left, 20.2, DrawnText::Top, 116.5, Arial, 10 },
            { u"2020"_s, DrawnText::Centre, 90, DrawnText::Top, 116.5, Arial, 10 },
            { u"I"_s, DrawnText::Centre, ClassCentre, DrawnText::Top, 94.5, Arial, 10 },
            { u"B2"_s, DrawnText::Centre, ClassCentre, DrawnText::Top, 105.5, Arial, 10 },
            { u"Druh"_s, DrawnText::Left, 108.7, DrawnText::Top, 112.8, Arial, 8 },
            { u"přenosný"_s, DrawnText::Centre, ClassCentre, DrawnText::Top, 116.5, Arial, 10 },
            { u"230"_s, DrawnText::Centre, ParamCentre - 1, DrawnText::Top, 94.5, Arial, 10 },
            { u"V"_s, DrawnText::Centre, ParamRight - 3.4, DrawnText::Top, 94.5, Arial, 10 },
            { u"150"_s, DrawnText::Centre, ParamCentre - 1, DrawnText::Top, 105.5, Arial, 10 },
            { u"0,5"_s, DrawnText::Centre, ParamCentre - 1, DrawnText::Top, 116.5, Arial, 10 },
            { u"A"_s, DrawnText::Centre, ParamRight - 3.4, DrawnText::Top, 116.5, Arial, 10 },
            { u"H05VV-F"_s, DrawnText::Centre, LeadCentre, DrawnText::Top, 94.5, Arial, 10 },
            { u"1,5 mm2"_s, DrawnText::Centre, LeadCentre, DrawnText::Top, 105.5, Arial, 10 },
            { u"2 m"_s, DrawnText::Centre, LeadCentre, DrawnText::Top, 116.5, Arial, 10 },
            // The table: headers, the turned headers and the last measurement's values.
            { u"Další naměřené"_s, DrawnText::Centre, 67, DrawnText::Top, 143.5, Arial, 8 },
            { u"hodnoty"_s, DrawnText::Centre, 67, DrawnText::Top, bottomTop(150.5, 8), Arial, 8 },
            { u"[mA]"_s, DrawnText::Centre, 47.5, DrawnText::Top, 153.5, Arial, 8 },
            { u"Ipe"_s, DrawnText::Centre, 47.5, DrawnText::Top, bottomTop(160.5, 8), Arial, 8 },
            { u"tessora"_s, DrawnText::Centre, 144, DrawnText::Top, bottomTop(150.5, 8), Arial, 8 },
            { u"odpor"_s, DrawnText::Left, 16.5, DrawnText::Top, 160, Arial, 8 },
            { u"vodiče"_s, DrawnText::Left, 22.5, DrawnText::Top, 160, Arial, 8 },
            { u"0,12"_s, DrawnText::Centre, 21.5, DrawnText::Middle, 167.5, Arial, 10 },
            { u"250,0"_s, DrawnText::Centre, 34.5, DrawnText::Middle, 167.5, Arial, 10 },
            { u"0,35"_s, DrawnText::Centre, 47.5, DrawnText::Middle, 167.5, Arial, 10 },
            { u"1,25"_s, DrawnText::Centre, 86.5, DrawnText::Middle, 167.5, Arial, 10 },
            { u"  bez závad 2024"_s, DrawnText::Left, 94.2, DrawnText::Middle, 167.5, Arial, 10 },
            { u"vyhovuje"_s, DrawnText::Centre, 182.5, DrawnText::Middle, 167.5, Arial, 10 },
            // Dates, instrument and technician.
            { u"Datum provedení tessora"_s, DrawnText::Left, 16.2, DrawnText::Top, 178.8, Arial, 8 },
            { u"20.05.2025"_s, DrawnText::Left, 20.2, DrawnText::Top, 193.5, Arial, 10 },
            { u"01.06.2024"_s, DrawnText::Left, 20.2, DrawnText::Top, 204.5, Arial, 10 },
            { u"Revex 2051"_s, DrawnText::Left, InstrumentLeft + 5.2, DrawnText::Top, 182.5, Arial, 10 },
            { u"3.4.2024"_s, DrawnText::Left, InstrumentLeft + 5.2, DrawnText::Top, 204.5, Arial, 10 },
            { u"Revizní technik"_s, DrawnText::Left, TechnicianLeft + 1.2, DrawnText::Top, 178.8, Arial, 8 },
            { u"Jan Novák"_s, DrawnText::Left, TechnicianLeft + 5.2, DrawnText::Top, 182.5, Arial, 10 },
            { u"123/45"_s, DrawnText::Left, TechnicianLeft + 5.2, DrawnText::Top, 204.5, Arial, 10 },
        });
    // The text list above carries no colour, so the blue of a passing verdict is checked
    // separately.
    const CanvasOp *verdict = FindText(page, u"VYHOVUJE"_s);
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->font.color, QColor(0, 0, 255));
    // The turned headers read upwards; the units are the ohm signs.
    const CanvasOp *turned = FindText(page, u"ochranného"_s);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->font.angle, 90);
    const CanvasOp *ohms = FindText(page, u"[Ω]"_s);
    ASSERT_NE(ohms, nullptr);
    EXPECT_NEAR(ohms->position.x(), 22.1, 0.001);
    // A text turned by 90 degrees starts at its lower end and runs up the page, where y gets
    // smaller. Its upper end is therefore y minus the text's width, and that end has to lie at
    // 144, 2 mm under the table's top edge at 142.
    EXPECT_NEAR(ohms->position.y() - TextWidthMm(ohms->font, ohms->text), 144, 0.001);
    EXPECT_NE(FindText(page, u"[MΩ]"_s), nullptr);
    // Sections: rounded frames with thin lines between their rows.
    const auto has = [&page](CanvasOp::Kind kind, const QRectF &rect, double pen) {
        // Rectangles are compared after rounding to whole millimetres, so a shift of a few tenths
        // can pass here. The pen width is compared closely, which tells a section's 0.15 mm frame
        // from other shapes of about the same size.
        return std::any_of(page.begin(), page.end(), [&](const CanvasOp &op) {
            return op.kind == kind && op.rect.toRect() == rect.toRect() && std::abs(op.pen.width - pen) < 1e-9;
        });
    };
    EXPECT_TRUE(has(CanvasOp::RoundRect, QRectF(QPointF(15, 52), QPointF(195, 85)), 0.15));
    EXPECT_TRUE(has(CanvasOp::RoundRect, QRectF(QPointF(15, 142), QPointF(195, 173)), 0.15));
    // The rule at y = 63 parts the first two rows of the upper section, 11 mm below its top edge,
    // and crosses its full width.
    EXPECT_TRUE(std::any_of(page.begin(), page.end(), [](const CanvasOp &op) {
        return op.kind == CanvasOp::Line && op.line == QLineF(15, 63, 195, 63) && op.pen.width == 0.02;
    }));
}

TEST_F(ProtocolTest, VerdictAndMissingValuesOfAFailingAndOfANeverMeasuredItem)
{
    openRegister();
    const std::vector<CanvasOp> failing = cardOf(u"konvice"_s);
    // The failing result appears twice, in capitals as the overall verdict and in small letters in
    // the table row, and both have to be red.
    for (const QString &text : { u"NEVYHOVUJE"_s, u"nevyhovuje"_s }) {
        const CanvasOp *op = FindText(failing, text);
        ASSERT_NE(op, nullptr) << text.toStdString();
        EXPECT_EQ(op->font.color, QColor(200, 0, 0)) << text.toStdString();
    }
    EXPECT_NE(FindText(failing, u"  <vadný přívod"_s), nullptr);

    // An item without any measurement still gets the passing verdict in blue. That verdict does
    // not come from a table row, since the checks below require the row to be absent.
    const std::vector<CanvasOp> unmeasured = cardOf(u"lampa"_s);
    const CanvasOp *verdict = FindText(unmeasured, u"VYHOVUJE"_s);
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->font.color, QColor(0, 0, 255));
    // The list is searched for whole texts with case respected, so the capital verdict does not
    // count as the small-letter result, and "V" matches a lone unit, not a word containing that
    // letter.
    const QStringList texts = TextsOf(unmeasured);
    // No data row, no measurement dates (labels included), no units without values.
    for (const QString &absent :
        { u"vyhovuje"_s, u"nevyhovuje"_s, u"Datum provedení tessora"_s, u"Datum příští tessora"_s, u"W"_s, u"V"_s })
        EXPECT_FALSE(texts.contains(absent)) << absent.toStdString();
    // The print date does not depend on a measurement, and a parameter keeps its label when its
    // value and unit are missing.
    EXPECT_TRUE(texts.contains(u"Datum vytištění zprávy"_s));
    EXPECT_TRUE(texts.contains(u"Příkon"_s));
}

TEST_F(ProtocolTest, MedicalDevicesNameTheEarthingAndTheDeviceType)
{
    openRegister();
    ASSERT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, u"počítač"_s));
    std::vector<CanvasOp> page;
    // The job type is global, so it is set just before painting and put back to "s" before the
    // window callback ends; otherwise later prints would use the medical wording. The operations
    // are copied out because the canvas lives only inside the callback.
    withPrintWindow(8, true, [&](TFormTisk &form) {
        Globals.Job.CurrentJobType = u"z"_s;
        RecordingCanvas canvas;
        form.PaintX(canvas, true, 1);
        page = canvas.ops();
        Globals.Job.CurrentJobType = u"s"_s;
    });
    const QStringList texts = TextsOf(page);
    EXPECT_TRUE(texts.contains(u"uzem."_s));
    // Looking for the replaced word too makes sure the earthing header stands instead of the usual
    // one and not beside it.
    EXPECT_FALSE(texts.contains(u"vodiče"_s));
    EXPECT_TRUE(texts.contains(u"Typ přístroje"_s));
    EXPECT_TRUE(texts.contains(u"CELKOVÉ HODNOCENÍ PŘÍSTROJE:"_s));
}

TEST_F(ProtocolTest, ALongOwnerStaysInTheLeftHalfOfItsRow)
{
    RegisterContent content = SampleRegister();
    // The first item of the sample is the one printed below. Its new owner name is long enough to
    // reach towards the right half of the row, where the inventory number stands.
    content.items[0][u"Majitel"_s] = u"Obchodní a výrobní družstvo Praha"_s;
    openRegister(content);
    const std::vector<CanvasOp> page = cardOf(u"počítač"_s);
    // Only the beginning of the name is compared, so the search also works if the drawn text is
    // not exactly the stored one.
    const auto owner = std::find_if(page.begin(), page.end(),
        [](const CanvasOp &op) { return op.kind == CanvasOp::Text && op.text.startsWith(u"Obchodní"_s); });
    ASSERT_NE(owner, page.end());
    // Walks back from the owner's text to the nearest operation that sets or clears the clip,
    // because that one decides what is in force when the text is drawn. Meeting a ClearClip first
    // would mean an unclipped name, and the kind check after it catches this. The end check on the
    // owner must come before, since the walk starts from that iterator.
    const auto clip = std::find_if(std::make_reverse_iterator(owner), page.rend(),
        [](const CanvasOp &op) { return op.kind == CanvasOp::Clip || op.kind == CanvasOp::ClearClip; });
    ASSERT_NE(clip, page.rend());
    EXPECT_EQ(clip->kind, CanvasOp::Clip);
    EXPECT_EQ(clip->rect, QRectF(QPointF(15, 63), QPointF(107.5, 74)));
}

TEST_F(ProtocolTest, EveryListedItemGetsAPageAndTheRightButtonTheCurrentOneOnly)
{
    openRegister();
    // Without the second argument the print covers the whole list, one page per item in list
    // order, whichever row is current.
    const PrintedPages all = printPages(8);
    ASSERT_EQ(all.pages.size(), 4u);
    const QStringList names = { u"počítač"_s, u"konvice"_s, u"vrtačka Bosch"_s, u"lampa"_s };
    for (int p = 0; p < 4; ++p)
        EXPECT_NE(FindText(all.pages[p], names[p]), nullptr) << p;
    ASSERT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, u"vrtačka Bosch"_s));
    const PrintedPages one = printPages(8, true);
    ASSERT_EQ(one.pages.size(), 1u);
    EXPECT_NE(FindText(one.pages[0], u"vrtačka Bosch"_s), nullptr);
    // The card number follows the item and not the page: the third item keeps 00003 even when its
    // card is the only page printed.
    EXPECT_NE(FindText(one.pages[0], u"Rs-24-0001/00003"_s), nullptr);
}
