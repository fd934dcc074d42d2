/*
 * Paints three grid-connection printouts, in print modes 7, 8 and 9, checks the drawing operations
 * that a RecordingCanvas collects, and then sends each printout to a real PDF. The fixture
 * prepares the shared state first: a fixed clock, job tables on disk, a main window with its
 * technician, and the registered painters. A test then fills in a form, opens a print window over
 * it and calls paint(), and the helpers search the recorded operations by text, place, pen or
 * brush. Every paint() reuses one canvas, so a page has to be checked before the next one is
 * painted.
 */
#include "printouts/GridConnectionPainters.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "documents/FormPripoj.h"
#include "documents/FormPripojC.h"
#include "documents/FormPripojG.h"
#include "editor/TitlePageGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "print/RecordingCanvas.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Largest gap in millimetres at which two coordinates or pen widths count as equal. It absorbs the
// rounding in sums such as 163.625 + 5.625 + 0.7, yet keeps close neighbours apart: the EAN label
// at 42.5 and its digits at 42.3 differ by a hundred times as much.
constexpr double Tolerance = 0.002;
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
// Typed entries are navy in the two-page record and blue in the other two printouts, so a wrong
// colour shows that an entry was drawn as form text or the other way round.
const QColor Navy(0, 0, 128);
const QColor FillColour(53, 95, 181);

enum class Align { Left, Right, Centre };

// One text the page must show: where (its left edge, right edge or centre), in which size,
// weight and colour.
struct TextAt
{
    // Compared as a whole, blanks included: "2,5  kW " has two spaces before the unit and one
    // after it.
    QString text;
    double x;
    double y;
    double size;
    bool bold;
    QColor colour;
    // Tells which point of the text x stands for; y needs no such choice, as it is compared with
    // the recorded position directly.
    Align align = Align::Left;
};

// The canvas records the left edge of a text, so the other anchors are worked out from its width
// in the recorded font. A text 10 mm wide recorded at 95 has its right edge at 105 and its centre
// at 100. Measuring here keeps the expected tables free of font widths.
double anchorOf(const CanvasOp &op, Align align)
{
    const double width = TextWidthMm(op.font, op.text);
    switch (align) {
    case Align::Right:
        return op.position.x() + width;
    case Align::Centre:
        return op.position.x() + width / 2;
    case Align::Left:
        break;
    }
    return op.position.x();
}

// Lists the recorded operations one per line, so that a failed search shows what was drawn
// instead.
std::string dump(const RecordingCanvas &canvas)
{
    return canvas.describe().join(u'\n').toStdString();
}

// Returns the first match in drawing order, or null. A negative y, the default, accepts the text
// at any height; pass a height when the same text can occur twice. The result points at an
// operation recorded in the canvas, so it must not be used after paint() has cleared and refilled
// it.
const CanvasOp *findText(const RecordingCanvas &canvas, const QString &text, double y = -1)
{
    for (const CanvasOp &op : canvas.ops())
        if (op.kind == CanvasOp::Text && op.text == text && (y < 0 || std::abs(op.position.y() - y) < Tolerance))
            return &op;
    return nullptr;
}

// Looks up each expected text by wording and height first and by x second, then compares font,
// size, weight and colour. A text that is not found at its height ends this function with a fatal
// failure, so the entries after it go unchecked; the calling test carries on.
void expectTexts(const RecordingCanvas &canvas, const std::vector<TextAt> &expected)
{
    for (const TextAt &e : expected) {
        SCOPED_TRACE(e.text.toStdString());
        const CanvasOp *op = nullptr;
        // The first candidate is taken whatever its x, and a later one replaces it only if its
        // anchor fits. That picks the right one of two equal texts in a row, such as "Příkon [kW]"
        // ending at 105 and at 194. If none fits, the first stays chosen and the x check below
        // reports how far off it is, rather than the text being called missing.
        for (const CanvasOp &candidate : canvas.ops()) {
            if (candidate.kind == CanvasOp::Text && candidate.text == e.text
                && std::abs(candidate.position.y() - e.y) < Tolerance
                && (!op || std::abs(anchorOf(candidate, e.align) - e.x) < Tolerance))
                op = &candidate;
        }
        ASSERT_NE(op, nullptr) << dump(canvas);
        EXPECT_NEAR(anchorOf(*op, e.align), e.x, Tolerance);
        EXPECT_EQ(op->font.name, u"Arial CE"_s);
        EXPECT_EQ(op->font.size, e.size);
        EXPECT_EQ(bool(op->font.style & fsBold), e.bold);
        EXPECT_EQ(op->font.color, e.colour);
    }
}

// Start and end are compared in order, so a line drawn the other way round does not match. Width
// and colour must fit too, which lets a test tell a 0.3 frame rule from a 0.1 row rule at the same
// place.
bool hasLine(const RecordingCanvas &canvas, QLineF line, double width, const QColor &colour = Qt::black)
{
    const auto lines = canvas.ops(CanvasOp::Line);
    return std::any_of(lines.begin(), lines.end(), [&](const CanvasOp &op) {
        return std::abs(op.line.x1() - line.x1()) < Tolerance && std::abs(op.line.y1() - line.y1()) < Tolerance
            && std::abs(op.line.x2() - line.x2()) < Tolerance && std::abs(op.line.y2() - line.y2()) < Tolerance
            && std::abs(op.pen.width - width) < Tolerance && op.pen.color == colour;
    });
}

// Compares the four edges instead of position and size, so a rectangle built from two corners
// matches one built from a width and height.
bool near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < Tolerance && std::abs(a.top() - b.top()) < Tolerance
        && std::abs(a.right() - b.right()) < Tolerance && std::abs(a.bottom() - b.bottom()) < Tolerance;
}

// Matches kind and edges only; the caller checks pen and brush on the result. Like findText(), it
// returns null when nothing fits and a pointer that holds until the next paint().
const CanvasOp *findShape(const RecordingCanvas &canvas, CanvasOp::Kind kind, const QRectF &rect)
{
    for (const CanvasOp &op : canvas.ops())
        if (op.kind == kind && near(op.rect, rect))
            return &op;
    return nullptr;
}

// A main window with electrical job 1 selected, its technician, and the three forms' painters on a
// print window; each test makes the form it prints.
class GridConnectionPaintersTest : public TessoraTest
{
protected:
    // The steps depend on each other. The clock is fixed before anything can ask for today's date,
    // and the job tables are on disk before the main window that works with them is built.
    // FormMain is set before the data sets are changed or a form is made, and the painters are
    // registered last, before a test opens a print window.
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"Rozvodna"_s, 1, 2024 } });
        main = std::make_unique<TFormMain>();
        FormMain = main.get();
        // The tests rely on an electrical job being selected. A failure here skips the test body,
        // but TearDown() still runs, so it has to cope with forms and windows that were never
        // made.
        ASSERT_EQ(Globals.Job.CurrentJobType, u"E"_s);
        ClientDataSet &jobs = *main->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 3, 5)));
        // The job refers to its technician by number. The printouts show the technician's fields
        // through this link, which is why one test can empty them by changing the number alone.
        jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(1);
        jobs.Post();
        setTechnician({ { u"Jmeno"_s, u"Jan Novák"_s }, { u"Ulice"_s, u"Dlouhá 5"_s }, { u"Mesto"_s, u"Brno"_s },
            { u"PSC"_s, u"602 00"_s }, { u"Telefon"_s, u"541 111 222"_s }, { u"Mobil"_s, u"777 123 456"_s },
            { u"EMail"_s, u"jan@example.cz"_s }, { u"EvidencniCislo"_s, u"E-123"_s }, { u"ICO"_s, u"12345678"_s } });
        RegisterGridConnectionPainters();
    }

    // Takes things down in the reverse order of their making. The print window goes first because
    // it holds a plain pointer to the form it prints, then the forms, and the main window last,
    // after the global FormMain has stopped pointing at it. Clearing the painters keeps one test's
    // registration from reaching the next.
    void TearDown() override
    {
        window.reset();
        eon.reset();
        cez.reset();
        egd.reset();
        ClearPrintPainters();
        FormMain = nullptr;
        main.reset();
        TessoraTest::TearDown();
    }

    // Changes the named fields of the current technician record and leaves the others as they
    // were, so a test can blank the telephone alone and still find the rest of the SetUp() values
    // in print.
    void setTechnician(const std::vector<std::pair<QString, QString>> &fields)
    {
        ClientDataSet &technicians = *main->cdsTechnici;
        technicians.Edit();
        for (const auto &[name, value] : fields)
            technicians.FieldByName(name).setAsString(value);
        technicians.Post();
    }

    // Stores the report number and date of issue in the current job's own settings file, making
    // its folder first. An empty number or EmptyDate may be passed: the printouts then fall back
    // to RE-24-0001 and to the clock's date, just as when this is not called at all.
    void writeSettings(const QString &number, double issued)
    {
        IniFile settings(EnsureFolderFor(CurrentJobInitFile()));
        settings.WriteString(u"Zprava"_s, u"Cislo"_s, number);
        settings.WriteFloat(u"Datum"_s, u"Vyhotoveni"_s, issued);
    }

    // Puts a plain red 200 by 100 picture where the stamp is looked for. The extension in the
    // settings has to agree with the file's own, here .png for razitko.png. The assertions leave
    // only this helper, not the test that called it.
    void writeStamp()
    {
        QImage picture(QSize(200, 100), QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(dataPath(u"x-Init"_s)));
        ASSERT_TRUE(picture.save(dataPath(u"x-Init/razitko.png"_s), "PNG"));
        IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"RAZITKO"_s, u"Ext"_s, u".png"_s);
    }

    // The print window of a mode over the form, as its print button makes it.
    void openPrint(int mode, QWidget *owner)
    {
        // A new window for every call, so no page count or printer name is carried over from the
        // mode before. The owner is set before the mode, so that it is already known when
        // SetPrintMode() runs.
        window = std::make_unique<TFormTisk>();
        window->OwnerWindow = owner;
        window->SetPrintMode(mode);
    }

    // Clears the canvas, paints one page, counted from 1, and returns the member itself rather
    // than a copy. A reference kept from an earlier call therefore shows the new page as well.
    // With printing set to false it paints the preview, which adds the outline of the sheet.
    const RecordingCanvas &paint(int page, bool printing = true)
    {
        canvas.clear();
        window->PaintX(canvas, printing, page);
        return canvas;
    }

    // Declared before the forms and the print window so that it is destroyed after them, the same
    // order that TearDown() follows.
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormPripoj> eon;
    std::unique_ptr<TFormPripojC> cez;
    std::unique_ptr<TFormPripojG> egd;
    std::unique_ptr<TFormTisk> window;
    RecordingCanvas canvas;
};

} // namespace

// ---- EG.D extract ---------------------------------------------------------------------------------

TEST_F(GridConnectionPaintersTest, ExtractPrintsTheFormAtItsPlaces)
{
    // The slash in the number is deliberate: the page shows RE-24-0001/B as stored, while the job
    // title must turn it into RE-24-0001_B.
    writeSettings(u"RE-24-0001/B"_s, DayNumber(QDate(2024, 3, 7)));
    eon = std::make_unique<TFormPripoj>();
    // Eleven digits, which together with the seven fixed ones, 8591824, fill the 18 cells exactly.
    eon->nxeEAN->setText(u"12345678901"_s);
    eon->nxeAdresaOM->setText(u"Hlavní 1, 602 00 Brno"_s);
    eon->cbPripoj1->setChecked(true);
    eon->cbPripoj1c->setChecked(true);
    eon->nxePripoj1->setText(u"16"_s);
    eon->nxeHlavniJistic->setText(u"3 x 25"_s);
    eon->cb3faz->setChecked(true);
    eon->nxeSazba->setText(u"D56d"_s);
    eon->nxeOstatniSpot->setText(u"sauna"_s);
    // Three ways to fill a power cell: with a unit, as a bare number, and as a unit alone. The
    // first two print in the same form, "2,5  kW " and "3  kW ", so the unit is added when it was
    // left out and not doubled when it was typed.
    SetCellText(eon->nxg, 0, 1, u"2,5 kW"_s);
    SetCellText(eon->nxg, 2, 1, u"3"_s);
    SetCellText(eon->nxg, 9, 1, u"kW"_s);
    // A unit without a number empties the total; the technician types it in.
    EXPECT_EQ(CellText(eon->nxg, 10, 1), QString());
    // Typed after the other cells, because changing them recalculates the total and would
    // overwrite it. The value is the sum of the two numbers, 2,5 + 3.
    SetCellText(eon->nxg, 10, 1, u"5,5 kW"_s);
    openPrint(7, eon.get());
    ASSERT_EQ(window->PageCount, 1);

    const RecordingCanvas &drawn = paint(1);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - příloha č. 2 - RE-24-0001_B"_s);
    const std::vector<TextAt> texts = {
        { u"Příloha č. 2: Výpis z revizní zprávy"_s, 27, 12, 8, true, Red },
        { u"Popis odběrného místa"_s, 27, 33, 8, true, Red },
        { u"Kód EAN"_s, 27, 42.5, 8, true, Qt::black },
        { u"Adresa odběrného místa"_s, 27, 51, 7, true, Qt::black },
        { u"Hlavní 1, 602 00 Brno"_s, 66, 50, 9, false, Blue },
        { u"(ulice, číslo popisné/orientační, PSČ, město / katastrální území, parcela)"_s, 65, 54.3, 7, false,
            Qt::black },
        { u"Vyplňte, pokud žádáte o nový odběr."_s, 27, 65, 7, false, Qt::black },
        { u"kabelovým vedením"_s, 32, 70, 7, false, Qt::black },
        { u"měď"_s, 145, 70, 7, false, Qt::black },
        { u"průřez"_s, 160, 70, 7, false, Qt::black },
        { u"16"_s, 176.5, 69, 9, false, Blue, Align::Centre },
        { u"Požaduji připojení kabelu HDV v přípojkové skříni"_s, 27, 98, 7, true, Qt::black },
        { u"3fázový"_s, 145, 137, 7, true, Qt::black },
        { u"3 x 25"_s, 92, 136, 9, false, Blue, Align::Centre },
        { u"A"_s, 100, 136.3, 8, true, Qt::black, Align::Right },
        { u"Distribuční sazba, kterou zákazník požaduje:"_s, 111, 144, 7, true, Qt::black },
        // A value takes the weight of the label before it.
        { u"D56d"_s, 176.5, 143, 9, true, Blue, Align::Centre },
        { u"Spotřebiče využívané na odběrném místě"_s, 27, 153, 8, true, Red },
        { u"Příkon [kW]"_s, 105, 159.5, 7, true, Qt::black, Align::Right },
        { u"Příkon [kW]"_s, 194, 159.5, 7, true, Qt::black, Align::Right },
        { u"Osvětlení"_s, 29, 165.125, 7, false, Qt::black },
        { u"2,5  kW "_s, 105, 165.125, 7, false, Blue, Align::Right },
        { u"Elektrické vytápění -"_s, 29, 177.175, 7, false, Qt::black },
        { u"například elektrokotel nebo podlahové vytápění"_s, 29, 181.2, 7, false, Qt::black },
        { u"3  kW "_s, 105, 181.2, 7, false, Blue, Align::Right },
        { u"Klimatizace -"_s, 118, 165.925, 7, false, Qt::black },
        { u"Ostatní spotřebiče - uveďte:"_s, 118, 193.25, 7, false, Qt::black },
        { u"Celkový instalovaný příkon"_s, 118, 198.875, 7, true, Qt::black },
        { u"5,5  kW "_s, 194, 198.875, 7, true, Blue, Align::Right },
        { u"Informace o revizní zprávě"_s, 27, 207, 8, true, Red },
        { u"RE-24-0001/B"_s, 83, 212.5, 9, false, Blue, Align::Centre },
        { u"Revizní technik"_s, 27, 224, 8, true, Qt::black },
        { u"Jan Novák"_s, 83, 229.5, 9, false, Blue, Align::Centre },
        { u"E-123"_s, 172.5, 229.5, 9, false, Blue, Align::Centre },
        { u"Dlouhá 5, 602 00 Brno"_s, 41, 236, 9, false, Blue },
        { u"541 111 222, 777 123 456"_s, 41, 242.5, 9, false, Blue },
        { u"jan@example.cz"_s, 125, 242.5, 9, false, Blue },
        { u"Datum"_s, 27, 277.8, 7, true, Qt::black },
        { u"7. březen 2024"_s, 67.5, 272, 9, false, Blue, Align::Centre },
    };
    expectTexts(drawn, texts);

    // "Klimatizace - vyplňte jen …" sits on two lines of the second block.
    EXPECT_NE(findText(drawn, u"vyplňte jen v případě, že se používá i k vytápění"_s, 163.625 + 5.625 + 0.7), nullptr);
    // The kind of the other appliances follows its row's name in blue; "kW" alone prints nothing.
    const CanvasOp *other = findText(drawn, u"Ostatní spotřebiče - uveďte:"_s);
    const CanvasOp *sauna = findText(drawn, u"sauna"_s, 193.25);
    ASSERT_NE(sauna, nullptr);
    // The sum comes down to 118, the left edge of the row's name, plus the width of the name in
    // its own font plus a gap of 1 mm.
    EXPECT_NEAR(sauna->position.x(), 118 + 2 - 2 + TextWidthMm(other->font, other->text) + 1, Tolerance);
    EXPECT_EQ(sauna->font.color, Blue);
    for (const QString &text : drawn.texts())
        EXPECT_FALSE(text.trimmed() == u"kW"_s) << text.toStdString();

    // The EAN comb: the fixed digits black, the typed ones blue, each centred in its cell.
    std::vector<const CanvasOp *> cells;
    // Collects the comb by height alone. The label "Kód EAN" lies 0.2 mm lower and stays out, and
    // the cells are expected to have been drawn from left to right, since the index is used as the
    // cell number below.
    for (const CanvasOp &op : drawn.ops())
        if (op.kind == CanvasOp::Text && std::abs(op.position.y() - 42.3) < Tolerance)
            cells.push_back(&op);
    ASSERT_EQ(cells.size(), 18u);
    const QString ean = u"859182412345678901"_s;
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(cells[i]->text, ean.at(i));
        // The comb is 84 mm wide from 65, so a cell takes 84 / 18, about 4.667 mm. The first digit
        // is centred at 67.333 and the last at 146.667.
        EXPECT_NEAR(anchorOf(*cells[i], Align::Centre), 65 + (i + 0.5) * 84 / 18, Tolerance);
        EXPECT_EQ(cells[i]->font.color, i < 7 ? QColor(Qt::black) : Blue);
    }
    EXPECT_NE(findShape(drawn, CanvasOp::Rectangle, QRectF(QPointF(65, 41), QPointF(149, 47.2))), nullptr);

    // Ticked boxes get a blue cross, the others stay empty squares.
    EXPECT_TRUE(hasLine(drawn, { 27.375, 70.375, 29.375, 72.375 }, 0.25, Blue));
    // This is the other diagonal, drawn from right to left, so its x values fall from 142.375 to
    // 140.375. A stroke starts 0.375 mm inside the box and covers 2 mm each way.
    EXPECT_TRUE(hasLine(drawn, { 142.375, 70.375, 140.375, 72.375 }, 0.25, Blue));
    EXPECT_FALSE(hasLine(drawn, { 111.375, 70.375, 113.375, 72.375 }, 0.25, Blue));
    // Finding the square shows that the box without a cross was drawn and not simply left out.
    EXPECT_NE(findShape(drawn, CanvasOp::Rectangle, QRectF(111, 70, 3, 3)), nullptr);
    // Rules of the appliance blocks, the closing one with the pen of the last row.
    EXPECT_TRUE(hasLine(drawn, { 27, 163.625, 89, 163.625 }, 0.3));
    EXPECT_TRUE(hasLine(drawn, { 27, 169.25, 89, 169.25 }, 0.1));
    // Six rows of 5.625 mm below 163.625 end the left block at 197.375; the right block has one
    // more and ends at 203. The height 180.5 tested below is three rows down, in the middle of the
    // two-line heating row.
    EXPECT_TRUE(hasLine(drawn, { 27, 197.375, 89, 197.375 }, 0.1));
    EXPECT_TRUE(hasLine(drawn, { 179, 203, 197, 203 }, 0.1));
    EXPECT_FALSE(hasLine(drawn, { 27, 180.5, 89, 180.5 }, 0.1)) << "no rule inside a row of two lines";
    const CanvasOp *header = findShape(drawn, CanvasOp::Fill, QRectF(QPointF(116, 158), QPointF(178, 163.625)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->brush.color, QColor(240, 240, 240));
    // Signature lines, corner marks, and the sheet's outline in the preview only.
    EXPECT_TRUE(hasLine(drawn, { 27, 277, 108, 277 }, 0.4, Red));
    EXPECT_TRUE(hasLine(drawn, { 25, 15, 25, 10 }, 0.3));
    EXPECT_EQ(findShape(drawn, CanvasOp::Rectangle, QRectF(0, 0, 210, 297)), nullptr);
    // Has to stay last: this call repaints the shared canvas, so from here on drawn holds the
    // preview and the pointers found above are no longer valid.
    EXPECT_NE(findShape(paint(1, false), CanvasOp::Rectangle, QRectF(0, 0, 210, 297)), nullptr);
}

TEST_F(GridConnectionPaintersTest, ExtractWithoutSettingsOrTechnicianPrintsTheDefaultsAndEmptyFields)
{
    ClientDataSet &jobs = *main->cdsAkce;
    jobs.Edit();
    // Points the job away from technician 1, whose details SetUp() filled in. The name must then
    // be missing from the page, although that record still exists.
    jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(7);
    jobs.Post();
    eon = std::make_unique<TFormPripoj>();
    // With the seven fixed digits, these 16 make 23 characters, five more than the comb has cells.
    eon->nxeEAN->setText(u"1234567890123456"_s);
    openPrint(7, eon.get());
    const RecordingCanvas &drawn = paint(1);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - příloha č. 2 - RE-24-0001"_s);
    EXPECT_NE(findText(drawn, u"RE-24-0001"_s, 212.5), nullptr);
    EXPECT_NE(findText(drawn, u"20. listopad 2024"_s, 272), nullptr);
    EXPECT_EQ(findText(drawn, u"Jan Novák"_s), nullptr);
    // Only the first 18 characters of the joined code fill the comb.
    int cells = 0;
    for (const CanvasOp &op : drawn.ops())
        cells += op.kind == CanvasOp::Text && std::abs(op.position.y() - 42.3) < Tolerance;
    EXPECT_EQ(cells, 18);
}

// ---- ČEZ Distribuce confirmation ------------------------------------------------------------------

TEST_F(GridConnectionPaintersTest, ConfirmationPrintsTheFormAtItsPlaces)
{
    // The settings exist but hold an empty number and the empty date. Both must be treated as not
    // set, which gives RE-24-0001 and 20 November 2024, the day of the fixed clock.
    writeSettings({}, EmptyDate);
    // Leaves the mobile number as the only one, the case in which the contact field has nothing to
    // combine.
    setTechnician({ { u"Telefon"_s, {} } });
    IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"PRIPOJENI"_s, u"CEZ-Telefon"_s, u"840 111 222"_s);
    cez = std::make_unique<TFormPripojC>();
    cez->nxezJmeno->setText(u"Petr Svoboda"_s);
    cez->nxesEAN->setText(u"859182400111222333"_s);
    cez->cbPripoj3f->setChecked(true);
    cez->nxesJistic->setText(u"25"_s);
    cez->nxepTUV->setText(u"2"_s);
    cez->nxepJinePopis->setText(u"sauna"_s);
    cez->nxepJinePrikon->setText(u"6"_s);
    cez->nxetNapeti->setText(u"400"_s);
    openPrint(8, cez.get());
    const RecordingCanvas &drawn = paint(1);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Připojení"_s);
    const std::vector<TextAt> texts = {
        { u"DISTRIBUCE"_s, 37, 17, 17, true, Red },
        { u"POTVRZENÍ"_s, 188, 17, 17, true, Red, Align::Right },
        { u"o vydání zprávy o revizi elektrické instalace"_s, 188, 24, 10, true, Red, Align::Right },
        { u"SKUPINA ČEZ"_s, 23, 288, 10, true, Qt::white },
        { u"Linka 840 111 222"_s, 188, 288, 10, true, Qt::white, Align::Right },
        { u"PROVOZOVATEL DISTRIBUČNÍ SOUSTAVY (dále jen PDS)"_s, 24, 35.5, 8, true, Qt::black },
        { u"ČEZ DISTRIBUCE, a.s."_s, 24, 39.5, 7, true, Red },
        { u"regitrační číslo u OTE: 715 | "_s, 51, 45.5, 7, false, Qt::black },
        { u"D"_s, 201, 35.5, 30, true, Qt::white, Align::Right },
        { u"ZÁKAZNÍK"_s, 24, 54.5, 8, true, Qt::black },
        { u"JMÉNO PŘÍJMENÍ / OBCHODNÍ FIRMA"_s, 24, 60.5, 7, false, Qt::black },
        { u"Petr Svoboda"_s, 80, 60.5, 7, false, Blue },
        { u"859182400111222333"_s, 40, 85, 7, false, Blue },
        { u"3-FÁZOVÉ"_s, 75, 129, 7, false, Qt::black },
        { u"25"_s, 182, 129, 7, false, Blue, Align::Right },
        { u"A"_s, 188, 129, 7, false, Qt::black, Align::Right },
        { u"2"_s, 92, 161, 7, false, Blue, Align::Right },
        { u"sauna"_s, 45, 173, 7, false, Blue },
        { u"6"_s, 182, 173, 7, false, Blue, Align::Right },
        { u"400"_s, 92, 186.5, 7, false, Blue, Align::Right },
        { u"V"_s, 98, 186.5, 7, false, Qt::black, Align::Right },
        { u"UPOZORNĚNÍ"_s, 24, 200, 8, true, Qt::black },
        { u"Jan Novák"_s, 80, 248, 7, false, Blue },
        // Only the mobile number: no brackets.
        { u"777 123 456"_s, 65, 254, 7, false, Blue },
        { u"jan@example.cz"_s, 117, 254, 7, false, Blue },
        { u"E-123"_s, 65, 260, 7, false, Blue },
        { u"12345678"_s, 117, 260, 7, false, Blue },
        // The date of issue stored as the empty date prints today.
        { u"20. listopad 2024"_s, 65, 266, 7, false, Blue },
        { u"RE-24-0001"_s, 117, 266, 7, false, Blue },
        { u"* nepovinný údaj"_s, 24, 278, 7, false, Qt::black },
    };
    expectTexts(drawn, texts);
    // Boxes at 70 and 24, told apart by one diagonal each: the three-phase box is ticked, the
    // other is not.
    EXPECT_TRUE(hasLine(drawn, { 72.375, 129.375, 70.375, 131.375 }, 0.25, Blue));
    EXPECT_FALSE(hasLine(drawn, { 26.375, 129.375, 24.375, 131.375 }, 0.25, Blue));
    EXPECT_TRUE(hasLine(drawn, { 23, 52.8, 188, 52.8 }, 0.3, Red));
    EXPECT_TRUE(hasLine(drawn, { 23, 65, 188, 65 }, 0.1));
    const CanvasOp *band = findShape(drawn, CanvasOp::Fill, QRectF(QPointF(3, 287), QPointF(207, 294)));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->brush.color, Red);

    // Without the company's telephone setting the band still carries the form's own customer line.
    IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"PRIPOJENI"_s, u"CEZ-Telefon"_s, {});
    IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"PRIPOJENI"_s, u"CEZ-Web"_s, u"www.example.cz"_s);
    const RecordingCanvas &plain = paint(1);
    expectTexts(plain, { { u"Linka 800 850 860"_s, 188, 288, 10, true, Qt::white, Align::Right } });
    EXPECT_NE(findText(plain, u"regitrační číslo u OTE: 715 | www.example.cz | "_s, 45.5), nullptr);
}

// ---- EG.D partial-check record --------------------------------------------------------------------

TEST_F(GridConnectionPaintersTest, RecordPageOnePrintsCombsEntriesOptionsAndEdgeMarks)
{
    egd = std::make_unique<TFormPripojG>();
    // Nine digits after the nine fixed ones, 859182400, to fill 18 boxes; this printout has a
    // longer fixed part than the extract.
    egd->nxeEAN->setText(u"123456789"_s);
    egd->nxeVyrCisElektromeru->setText(u"0042"_s);
    egd->nxezJmeno->setText(u"Petr Svoboda"_s);
    egd->cbcZvyseniJistice->setChecked(true);
    egd->rbMereniNeprime->setChecked(true);
    egd->nxePrevodMTP->setText(u"200/5"_s);
    egd->nxeHDVprurez->setText(u"16"_s);
    IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"PRIPOJENI"_s, u"EGD-Web"_s, u"www.example.cz"_s);
    openPrint(9, egd.get());
    ASSERT_EQ(window->PageCount, 2);
    const RecordingCanvas &drawn = paint(1);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Připojení"_s);
    // An entry stands above its caption, usually by 4.8 mm: the name is at 69.8 and its caption at
    // 74.6. The spaces in front of "16" belong to the printed text and count in the comparison.
    // The option rows are 56 / 9, about 6.222 mm, apart from 170, with their text 1.5 above the
    // row's centre.
    const std::vector<TextAt> texts = {
        { u"eg·d"_s, 20, 9, 34, true, Qt::white },
        { u"Výpis z revizní zprávy / záznam"_s, 72, 10, 15, true, Qt::white },
        { u"D9"_s, 172, 10.5, 10, true, Qt::white },
        { u"Kód EAN"_s, 24, 39, 8, true, Navy },
        { u"Výrobní číslo elektroměru"_s, 31.5, 53.5, 8, true, Qt::black },
        { u"Zákazník (Část 1)"_s, 24, 64, 8, true, Navy },
        { u"Jméno, příjmení / název společnosti"_s, 24, 74.6, 6, false, Qt::black },
        { u"Petr Svoboda"_s, 24, 69.8, 10, false, Navy },
        { u"Činnost, prováděná na odběrném místě"_s, 24, 162, 8, true, Navy },
        { u"Zvýšení hodnoty hlavního jističe před elektroměrem"_s, 24, 170 + 56.0 / 9 - 1.5, 6, false, Qt::black },
        { u"Typ měření:"_s, 24, 242.5, 6, true, Qt::black },
        { u"nepřímé"_s, 133.7, 242.5, 6, true, Qt::black },
        { u"Převod MTP - u nepřímého měření (K formuláři přiložte kalibrační protokol od MTP.)"_s, 24, 264.6, 6, true,
            Navy },
        { u"200/5"_s, 24, 259.8, 10, false, Navy },
        { u"Průřez (mm2)"_s, 142, 283.5, 6, false, Qt::black },
        { u"   16"_s, 158, 281.8, 10, false, Navy },
        { u"EG.D, a.s."_s, 171, 37, 7, true, Qt::black },
        { u"Lidická 1873/36"_s, 171, 40, 7, false, Qt::black },
        { u"www.example.cz"_s, 171, 97, 7, false, Qt::black },
        { u"HŮLKOVÝM PÍSMEM."_s, 171, 112, 7, false, Qt::black },
    };
    expectTexts(drawn, texts);
    const CanvasOp *heading = findText(drawn, u"Činnost, prováděná na odběrném místě"_s);
    const CanvasOp *sub = findText(drawn, u"(Vyberte jednu nebo více možností.)"_s);
    ASSERT_NE(sub, nullptr);
    // The note continues the heading's line, so it starts where the heading and one space end,
    // both measured in the heading's font. It sits 0.7 mm lower than the heading.
    EXPECT_NEAR(sub->position.x(), 24 + TextWidthMm(heading->font, heading->text + u' '), Tolerance);
    EXPECT_NEAR(sub->position.y(), 162.7, Tolerance);

    // Combs: the fixed prefix in black, the entry in navy, empty boxes where nothing was typed.
    const QString ean = u"859182400123456789"_s;
    for (int i = 1; i <= 18; ++i) {
        SCOPED_TRACE(i);
        // Boxes are 3.5 mm wide and repeat every 4.15 mm, leaving a gap of 0.65. Box 1 spans 39 to
        // 42.5, and box 18 starts at 39 + 17 * 4.15 = 109.55.
        const double left = 39 + (i - 1) * 4.15;
        const CanvasOp *box
            = findShape(drawn, CanvasOp::Rectangle, QRectF(QPointF(left, 38), QPointF(left + 3.5, 42.8)));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->pen.color, Navy);
        const CanvasOp *digit = findText(drawn, ean.mid(i - 1, 1), 38.2);
        ASSERT_NE(digit, nullptr);
        bool found = false;
        // The search above only proves that the digit occurs somewhere in the row, and several
        // digits of this code occur more than once. This loop finds the one centred in the current
        // box, because the colour depends on the place: black up to box 9, navy after it.
        for (const CanvasOp &op : drawn.ops()) {
            if (op.kind == CanvasOp::Text && op.text == ean.mid(i - 1, 1)
                && std::abs(op.position.y() - 38.2) < Tolerance
                && std::abs(anchorOf(op, Align::Centre) - (left + 1.7)) < Tolerance) {
                found = true;
                EXPECT_EQ(op.font.color, i <= 9 ? QColor(Qt::black) : Navy);
                EXPECT_EQ(op.font.size, 10);
            }
        }
        EXPECT_TRUE(found);
    }
    int meterDigits = 0;
    // Boxes without an entry may be recorded as a single space, so spaces are left out and only
    // the four digits of 0042 are counted.
    for (const CanvasOp &op : drawn.ops())
        meterDigits += op.kind == CanvasOp::Text && std::abs(op.position.y() - 47.2) < Tolerance && op.text != u" "_s;
    EXPECT_EQ(meterDigits, 4);

    // Radio circles: filled with the form colour when ticked.
    const CanvasOp *ticked = findShape(drawn, CanvasOp::Ellipse,
        QRectF(QPointF(128.25, 170 + 56.0 / 9 - 1.75), QPointF(131.75, 170 + 56.0 / 9 + 1.75)));
    ASSERT_NE(ticked, nullptr);
    EXPECT_EQ(ticked->brush.style, BrushStyle::Solid);
    EXPECT_EQ(ticked->brush.color, FillColour);
    const CanvasOp *empty
        = findShape(drawn, CanvasOp::Ellipse, QRectF(QPointF(128.25, 168.25), QPointF(131.75, 171.75)));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->brush.style, BrushStyle::Clear);
    // Ticked and empty circles are both ellipses, so the count does not depend on the choices made
    // and shows a circle left out or drawn twice.
    EXPECT_EQ(drawn.ops(CanvasOp::Ellipse).size(), 10u + 2 * 6);

    // Vertical texts and the edge marks.
    const CanvasOp *code = findText(drawn, u"0121-D9"_s);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->font.angle, 90);
    EXPECT_EQ(code->font.size, 6);
    const CanvasOp *pageText = findText(drawn, u"strana 1"_s);
    ASSERT_NE(pageText, nullptr);
    EXPECT_EQ(pageText->font.color, QColor(192, 192, 192));
    std::vector<QRectF> marks;
    // The marks are told from the other filled areas by their left and right edges, 4 and 18. They
    // are kept in drawing order, which runs up the page: the first lies between 287 and 287.5, and
    // the last has its top at 238.3.
    for (const CanvasOp &op : drawn.ops(CanvasOp::Fill))
        if (op.rect.left() == 4 && op.rect.right() == 18)
            marks.push_back(op.rect);
    ASSERT_EQ(marks.size(), 35u);
    EXPECT_NEAR(marks.front().bottom(), 287.5, Tolerance);
    EXPECT_NEAR(marks.front().top(), 287, Tolerance);
    EXPECT_NEAR(marks.back().top(), 238.3, Tolerance);
    const CanvasOp *band = findShape(drawn, CanvasOp::Fill, QRectF(QPointF(3.5, 4), QPointF(208, 32)));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->brush.color, FillColour);
}

TEST_F(GridConnectionPaintersTest, RecordPageTwoPrintsTableMeasurementsAndTheStamps)
{
    writeStamp();
    egd = std::make_unique<TFormPripojG>();
    egd->nxeDistribSazba->setText(u"D57d"_s);
    egd->rbJisticOvladaniSazbyA->setChecked(true);
    // Bare numbers this time, and the total is not typed in: the 10,5 expected below is what the
    // form adds up from 9 and 1,5.
    SetCellText(egd->nxg, 0, 1, u"9"_s);
    SetCellText(egd->nxg, 6, 1, u"1,5"_s);
    egd->nxeOstatniSpot->setText(u"sauna"_s);
    egd->rbMereniIzolStavuHDVn->setChecked(true);
    egd->rbSchopnoProvozuA->setChecked(true);
    egd->nxeDatumMontaze->setText(u"1. 3. 2024"_s);
    openPrint(9, egd.get());
    window->SetPrinterName(u"PDF"_s);
    const RecordingCanvas &drawn = paint(2);
    // Height of a table row, about 4.333 mm. The heading takes the first row from 69, so row r of
    // the grid has its text at 69 + (r + 1) * h + 0.8: row 0 at 74.133 and row 6 at 100.133. The
    // total follows at 104.467, and the closing rule nine rows down, at 108.
    const double h = 13.0 / 3;
    const std::vector<TextAt> texts = {
        { u"Údaje pro přiznání distribuční sazby"_s, 24, 38, 8, true, Navy },
        { u"D57d"_s, 24, 46.8, 10, false, Navy },
        { u"Je osazen jistič ovládání sazby"_s, 24, 58.5, 6, false, Qt::black },
        { u"(1x2A, char. B, zkratová odolnost 10 kA)"_s, 54, 58.5, 6, true, Qt::black },
        { u"Příkon [kW]"_s, 125.5, 69.6, 7, true, Qt::white },
        { u"Elektrické vytápění přímotopné (např. elektrokotel, podlahové vytápění, aj.)"_s, 24, 69 + h + 0.8, 7, false,
            Qt::black },
        { u"9"_s, 148.5, 69 + h + 0.8, 7, false, Navy, Align::Right },
        { u"1,5"_s, 148.5, 69 + 7 * h + 0.8, 7, false, Navy, Align::Right },
        { u"Celkový instalovaný příkon"_s, 24, 69 + 8 * h + 0.8, 7, true, Qt::black },
        { u"10,5"_s, 148.5, 69 + 8 * h + 0.8, 7, false, Navy, Align::Right },
        { u"1. 3. 2024"_s, 28, 127.3, 10, false, Navy },
        { u"Razítko a podpis elektromontážní firmy"_s, 65, 132.1, 6, false, Qt::black },
        { u"Měření (Část 3 - vyplní revizní technik)"_s, 24, 150, 8, true, Navy },
        { u"1.  Měření izolačního stavu HDV"_s, 24, 167, 6, false, Qt::black },
        { u"nevyhovuje"_s, 155.7, 167, 6, true, Qt::black },
        { u"Měření rozváděče připojeného k distribuční síti (U nových nebo odpojených míst se neprovádí.)"_s, 24,
            168.5 + 3 * 6.25 - 1.5, 6, true, Qt::black },
        { u"Elektrické zařízení je z hlediska bezpečnosti schopno provozu"_s, 28, 214.75, 8, true, Qt::black },
        { u"ano"_s, 129.7, 214.75, 8, true, Qt::black },
        { u"Datum vystavení revizní zprávy"_s, 28, 245.6, 6, false, Qt::black },
        { u"20. listopad 2024"_s, 28, 240.8, 10, false, Navy },
    };
    expectTexts(drawn, texts);
    EXPECT_NE(findText(drawn, u"strana 2"_s), nullptr);
    // The other appliances' kind never runs into its row's name.
    const CanvasOp *other = findText(drawn, u"Ostatní spotřebiče - uveďte:"_s);
    const CanvasOp *sauna = findText(drawn, u"sauna"_s);
    ASSERT_NE(sauna, nullptr);
    // The entry normally starts at 55 and moves right only if the row's name with a 1 mm gap would
    // reach further.
    EXPECT_NEAR(sauna->position.x(), std::max(55.0, 24 + TextWidthMm(other->font, other->text) + 1), Tolerance);
    EXPECT_EQ(sauna->font.color, Navy);
    EXPECT_TRUE(hasLine(drawn, { 24, 69 + 9 * h, 123.5, 69 + 9 * h }, 0.2, QColor(128, 128, 128)));
    EXPECT_TRUE(hasLine(drawn, { 124.5, 69 + 2 * h, 168.5, 69 + 2 * h }, 0.1, QColor(128, 128, 128)));
    const CanvasOp *box = findShape(drawn, CanvasOp::RoundRect, QRectF(QPointF(24, 113), QPointF(168.5, 138)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pen.color, FillColour);
    EXPECT_NEAR(box->pen.width, 0.27, Tolerance);
    EXPECT_EQ(box->corner, QSizeF(9, 9));
    EXPECT_NE(findShape(drawn, CanvasOp::RoundRect, QRectF(QPointF(24, 211), QPointF(168.5, 221.5))), nullptr);

    // The technician's box always has the stamp, the firm's box only when asked for.
    auto stampTops = [](const RecordingCanvas &c) {
        std::vector<double> tops;
        for (const CanvasOp &op : c.ops(CanvasOp::Image))
            tops.push_back(op.rect.top());
        return tops;
    };
    EXPECT_EQ(stampTops(drawn), std::vector<double> { 227.5 });
    // The box is ticked after the print window was opened and must still take effect, so the
    // form's state has to be read while painting. The firm's stamp at 114 comes first, just inside
    // the frame that starts at 113.
    egd->cbRazitkoMontazni->setChecked(true);
    EXPECT_EQ(stampTops(paint(2)), (std::vector<double> { 114, 227.5 }));
}

// ---- PDF --------------------------------------------------------------------------------------------

namespace {

// Returns what the program wrote to standard output. A program that cannot start, runs longer than
// a minute or ends with a non-zero code gives an empty string, which makes the callers' searches
// fail instead of needing an error path of their own.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(GridConnectionPaintersTest, EachPrintoutGoesToPdfWithItsTitleAndPages)
{
    // The PDF is examined with outside tools, so without either of them the test is skipped rather
    // than failed.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
        || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    writeSettings(u"RE-24-0001"_s, DayNumber(QDate(2024, 3, 7)));
    eon = std::make_unique<TFormPripoj>();
    eon->nxeAdresaOM->setText(u"Hlavní 1, Brno"_s);
    cez = std::make_unique<TFormPripojC>();
    cez->nxezJmeno->setText(u"Petr Svoboda"_s);
    egd = std::make_unique<TFormPripojG>();
    egd->nxezJmeno->setText(u"Eva Malá"_s);

    struct Case
    {
        int mode;
        // Not owned here; the fixture keeps all three forms alive until TearDown().
        QWidget *form;
        QString title;
        int pages;
        // Needs at least as many lists as pages, because the loop below uses the page number as
        // index.
        std::vector<QStringList> sheets; // texts each sheet must show
    };
    const std::vector<Case> cases = {
        { 7, eon.get(), u"xw Tessora - příloha č. 2 - RE-24-0001"_s, 1,
            { { u"Příloha č. 2: Výpis z revizní zprávy"_s, u"Hlavní 1, Brno"_s, u"Jan Novák"_s, u"RE-24-0001"_s,
                u"7. březen 2024"_s } } },
        { 8, cez.get(), u"xw Tessora - Připojení"_s, 1,
            { { u"POTVRZENÍ"_s, u"Petr Svoboda"_s, u"JMÉNO A PŘÍJMENÍ REVIZNÍHO TECHNIKA"_s, u"Jan Novák"_s,
                u"RE-24-0001"_s, u"SKUPINA ČEZ"_s, u"Linka 800 850 860"_s } } },
        { 9, egd.get(), u"xw Tessora - Připojení"_s, 2,
            { { u"Zákazník (Část 1)"_s, u"Eva Malá"_s, u"Jan Novák"_s, u"HŮLKOVÝM PÍSMEM."_s },
                { u"Struktura odběru"_s, u"Číslo revizní zprávy"_s, u"RE-24-0001"_s, u"7. březen 2024"_s } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        openPrint(c.mode, c.form);
        const QString pdf = programDir() + u"/pripojeni-%1.pdf"_s.arg(c.mode);
        window->SetPrinterName(u"PDF"_s);
        // The expected file name has to be announced before the click, since the click is what
        // asks for it. A separate name for each mode keeps a PDF from an earlier round from
        // passing as the new one.
        dialogs().expectFile(pdf);
        window->nxbTiskClick();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString info = run(u"pdfinfo"_s, { pdf });
        // The title is escaped because its full stop would otherwise match any character. The line
        // break at the end makes it the whole title, and in the page check it keeps 1 from
        // matching 10.
        EXPECT_TRUE(
            info.contains(QRegularExpression(u"(^|\n)Title: +"_s + QRegularExpression::escape(c.title) + u"\n"_s)))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +%1\n"_s.arg(c.pages)))) << info.toStdString();
        // pdftotext ends each page with a form feed, so a document of one page splits into two
        // parts, the last one empty. That is why the count is only required to be at least the
        // number of pages.
        const QStringList sheets = run(u"pdftotext"_s, { pdf, u"-"_s }).split(u'\f');
        ASSERT_GE(sheets.size(), c.pages);
        for (int page = 0; page < c.pages; ++page) {
            for (const QString &text : c.sheets[size_t(page)])
                EXPECT_TRUE(sheets[page].contains(text)) << page + 1 << ": " << text.toStdString() << "\n"
                                                         << sheets[page].toStdString();
        }
    }
}
