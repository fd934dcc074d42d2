/*
 * These tests paint pages of the inspection report onto a recording canvas and compare the
 * recorded texts, lines, fills and frames with expected positions in millimetres. The fixture
 * registers a forwarding painter for print mode 2, so PaintX reaches either the whole report
 * painter or a small painter for one stream row. Tests change the shared state first, namely the
 * job row, the job context, the job settings file or fields of the print window, and paint
 * afterwards. paint() and row() return the same member canvas and clear it on entry, so results of
 * one call must be checked before the next.
 */
#include "printouts/ReportPainter.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/ProgramVersion.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/FormTiskD.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "print/RecordingCanvas.h"
#include "printouts/TitleBlock.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QFile>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Millimetres. Expected positions come from sums such as 192 minus a measured text width, which
// need not match the recorded double bit for bit.
constexpr double Tolerance = 0.001;

// A main window with one electrical job (number 1) selected, and a print window whose painter is
// the report painter, called as the print window calls it.
class ReportPainterTest : public TessoraTest
{
protected:
    // The order matters: the job tables are on disk before the main window is built, the global
    // FormMain is set before the print window exists, and the painter is registered under 2 before
    // the same number is chosen as print mode.
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"Škola E"_s, 1, 2024 } });
        main = std::make_unique<TFormMain>();
        FormMain = main.get();
        // The lambda reads the member painter at the time of the call, so a test can swap what is
        // drawn by assigning that member, without registering again. It captures this, which is
        // why TearDown has to remove it.
        RegisterPrintPainter(2, [this](TFormTisk &w, int page, bool printing) { painter(w, page, printing); });
        window = std::make_unique<TFormTisk>();
        window->SetPrintMode(2);
        window->PageCount = 5;
        // Default dates for tests that set none: work from 5 to 7 March 2024, with type 1. The
        // year matters because the default report number and the cited norms follow it.
        setJobDates(QDate(2024, 3, 5), QDate(2024, 3, 7));
    }

    // Undoes SetUp in reverse. The print window goes first, while FormMain still points to a live
    // main window; then the registered lambda is dropped, since it refers to this fixture, and the
    // global is cleared before its object is destroyed.
    void TearDown() override
    {
        window.reset();
        RegisterPrintPainter(2, {});
        FormMain = nullptr;
        main.reset();
        TessoraTest::TearDown();
    }

    // The job settings file of the current job, as the title page writes it.
    IniFile settings() const { return IniFile(CurrentJobInitFile()); }

    // Writes both dates and the type to the current row of the jobs table. Posting makes the main
    // window select the job again, so a test that wants another job type must call SetJobContext
    // after this, not before.
    void setJobDates(const QDate &from, const QDate &to, int typTessora = 1)
    {
        ClientDataSet &jobs = *main->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(from));
        jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(DayNumber(to));
        jobs.FieldByName(u"TypTessora"_s).setAsInteger(typTessora);
        jobs.Post();
    }

    // The print window's page `page` (before the title-page skip) on a fresh recording.
    const RecordingCanvas &paint(int page, bool printing = true)
    {
        canvas.clear();
        window->PaintX(canvas, printing, page);
        return canvas;
    }

    // Stream row `code` with its text painted alone in the slot, the way a body page paints it.
    const RecordingCanvas &row(const QString &code, const QString &text, int slot = 0)
    {
        window->FormTiskD = std::make_unique<TFormTiskD>();
        // A leading row takes index 0, as in the stream of the pagination test, so the row under
        // test gets index 1, the one handed to PaintStreamRow below.
        window->FormTiskD->AddStreamRow(u"0000"_s, BreakFlag::Keep, {});
        window->FormTiskD->AddStreamRow(code, BreakFlag::Keep, text);
        // Stands in for the report painter during one PaintX call, so the recording holds the
        // output of a single row without top boxes or footer. It ignores the page number it is
        // given.
        painter = [slot](TFormTisk &w, int, bool) {
            w.canvas().setFont({ u"Courier New"_s, 11, {}, Qt::black });
            PaintStreamRow(w, slot, 1);
        };
        canvas.clear();
        window->PaintX(canvas, true, 1);
        // Puts the report painter back, so that a later paint() in the same test draws whole pages
        // again.
        painter = &PaintInspectionReport;
        return canvas;
    }

    // What the registered lambda calls. It must hold a callable whenever PaintX runs, because an
    // empty std::function throws when called.
    std::function<void(TFormTisk &, int, bool)> painter = &PaintInspectionReport;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormTisk> window;
    RecordingCanvas canvas;
};

// Compares the whole text, blanks included, and returns the first match or null. So "název" does
// not match a recorded "název stroje", and padded texts must be searched for with their padding.
// The pointer leads into the recording and is of no use once the canvas is cleared.
const CanvasOp *findText(const RecordingCanvas &canvas, const QString &text)
{
    for (const CanvasOp &op : canvas.ops())
        if (op.kind == CanvasOp::Text && op.text == text)
            return &op;
    return nullptr;
}

// Finds a text by its height alone, for lines whose wording is what the test wants to check. With
// several texts at one height it returns the one drawn first.
const CanvasOp *findTextAt(const RecordingCanvas &canvas, double y)
{
    for (const CanvasOp &op : canvas.ops())
        if (op.kind == CanvasOp::Text && std::abs(op.position.y() - y) < Tolerance)
            return &op;
    return nullptr;
}

// Recorded positions are the left edge of a text, also where the painter aligned it to the right.
// The right edge is therefore rebuilt from the width measured in the font the op was drawn with.
double rightOf(const CanvasOp &op)
{
    return op.position.x() + TextWidthMm(op.font, op.text);
}

double centreOf(const CanvasOp &op)
{
    return op.position.x() + TextWidthMm(op.font, op.text) / 2;
}

// A heading starts at its size and is lowered a point at a time while wider than 180 mm, down to
// 12 pt at the least.
void expectFitted(const CanvasOp &heading, double startSize)
{
    const double size = heading.font.size;
    EXPECT_LE(size, startSize);
    EXPECT_GE(size, 12);
    EXPECT_TRUE(TextWidthMm(heading.font, heading.text) <= 180 || size == 12) << size;
    if (size < startSize) {
        PrintFont larger = heading.font;
        larger.size = size + 1;
        EXPECT_GT(TextWidthMm(larger, heading.text), 180) << size;
    }
}

// The whole recording as text, one op per line, attached to failure messages so that a missing op
// can be compared with what was drawn.
std::string dump(const RecordingCanvas &canvas)
{
    return canvas.describe().join(u'\n').toStdString();
}

// Picks the rounded rectangles that have both a visible outline and a solid filling. Those drawn
// with a clear pen or without a solid brush do not count as frames.
std::vector<QRectF> framesOf(const RecordingCanvas &canvas)
{
    std::vector<QRectF> frames;
    for (const CanvasOp &op : canvas.ops(CanvasOp::RoundRect))
        if (op.pen.style != PenStyle::Clear && op.brush.style == BrushStyle::Solid)
            frames.push_back(op.rect);
    return frames;
}

// True when some frame matches in left, top, width and height, each within the tolerance. The list
// is kept in a local variable because both iterators must come from one container.
bool hasFrame(const RecordingCanvas &canvas, const QRectF &rect)
{
    const auto frames = framesOf(canvas);
    return std::any_of(frames.begin(), frames.end(), [&rect](const QRectF &f) {
        return std::abs(f.left() - rect.left()) < Tolerance && std::abs(f.top() - rect.top()) < Tolerance
            && std::abs(f.width() - rect.width()) < Tolerance && std::abs(f.height() - rect.height()) < Tolerance;
    });
}

} // namespace

TEST_F(ReportPainterTest, ReportNumberIsStoredOrTheDefaultAndTheJobTitleIsAFileName)
{
    // What the settings file holds, the job date, the number expected on the page, and the title
    // expected from JobTitle().
    struct Case
    {
        QString stored;
        QDate from;
        QString number;
        QString title;
    };
    // An empty or blank stored number gives way to a default with the two-digit year of the job
    // date: 2024 gives RE-24-0001 and 2019 gives RE-19-0001. In the job title, characters not fit
    // for a file name become underscores, one for a whole run of them: "RE 12/2024:A" turns into
    // "RE 12_2024_A", while the six characters between R and x shrink to the single underscore of
    // "R_x".
    const std::vector<Case> cases = {
        { {}, QDate(2024, 3, 5), u"RE-24-0001"_s, u"xw Tessora - Revizní zpráva RE-24-0001"_s },
        { u"   "_s, QDate(2019, 12, 31), u"RE-19-0001"_s, u"xw Tessora - Revizní zpráva RE-19-0001"_s },
        { u"RE 12/2024:A"_s, QDate(2024, 3, 5), u"RE 12/2024:A"_s, u"xw Tessora - Revizní zpráva RE 12_2024_A"_s },
        { u"R*?\"<>|x"_s, QDate(2024, 3, 5), u"R*?\"<>|x"_s, u"xw Tessora - Revizní zpráva R_x"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        settings().WriteString(u"Zprava"_s, u"Cislo"_s, c.stored);
        setJobDates(c.from, c.from);
        // Both page layouts are tried, since the box of the number is placed differently on the
        // title page and on later ones. The title is read after painting and must be the same for
        // either.
        for (int page : { 1, 2 }) {
            const RecordingCanvas &drawn = paint(page);
            EXPECT_EQ(window->JobTitle(), c.title);
            // The number keeps every character on the page, in a box that ends at 198 mm (192 mm
            // on later pages) and is 2.2 mm wider than the number.
            const CanvasOp *number = findText(drawn, c.number);
            ASSERT_NE(number, nullptr) << dump(drawn);
            EXPECT_EQ(number->font.name, u"Courier New"_s);
            EXPECT_EQ(number->font.size, 9);
            // The right edge is fixed and the left one follows from the text: a number 30 mm wide
            // gives a box of 32.2 mm that starts at 198 - 32.2 = 165.8 mm on the title page.
            const double width = TextWidthMm(number->font, c.number) + 2.2;
            const double right = page == 1 ? 198 : 192;
            EXPECT_TRUE(hasFrame(drawn, QRectF(right - width, page == 1 ? 13 : 18, width, 5))) << dump(drawn);
        }
    }
    // The file still holds the number of the last case. Read directly, it comes back unchanged, so
    // the replacement of characters belongs to the title and not to the number.
    EXPECT_EQ(InspectionReportNumber(settings()), u"R*?\"<>|x"_s);
}

TEST_F(ReportPainterTest, HeadingAndNormLineFollowTheKindTheNormsAndTheOptions)
{
    // One title page: the job type, kind and year that choose the wording, the settings that alter
    // it, and the two centred lines expected from them.
    struct Case
    {
        std::string name;
        int typAkce;
        int typTessora;
        int yearDone;
        // Key and value pairs written to the section Ostatni; extra below takes the section as
        // well, for settings kept elsewhere.
        std::vector<std::pair<QString, QString>> other; // Ostatni keys
        QString heading;
        QString norm;
        std::vector<std::tuple<QString, QString, QString>> extra = {}; // further keys
        // The size from which the heading is lowered until it fits. The alternative heading of the
        // last case starts at 17 pt instead of 18.
        double size = 18;
    };
    const QString ed2 = u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s;
    // The norm line depends on the year the work ended: for a plain E job, 2024 cites the
    // government decree and the norm with its edition, 2015 the two norms without either, and 2005
    // a single norm. Options then override this: Vybuch changes the norm and also turns
    // "PRAVIDELNÉ" into "PERIODICKÉ", Podzemi replaces the whole line, Kontrola rewords the
    // heading, and Norma chooses the edition for H jobs. Texts in section 1153 replace both lines
    // outright.
    const std::vector<Case> cases = {
        { "periodic E 2024", 1, 1, 2024, {}, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s, ed2 },
        { "initial E 2024", 1, 2, 2024, {}, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s },
        { "explosive E 2024", 1, 1, 2024, { { u"Vybuch"_s, u"1"_s } },
            u"ZPRÁVA O PERIODICKÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 60079-17 ed.4"_s },
        { "underground E 2024", 1, 1, 2024, { { u"Podzemi"_s, u"1"_s } },
            u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s,
            u"provedené dle vyhlášky Českého báňského úřadu č. 75/2002 Sb."_s },
        { "E of 2015", 1, 1, 2015, {}, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s,
            u"provedené dle ČSN 33 1500 a ČSN 33 2000-6"_s },
        { "E of 2005", 1, 1, 2005, {}, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s,
            u"provedené dle ČSN 33 1500"_s },
        { "E headed as a check", 1, 1, 2024, { { u"Kontrola"_s, u"1"_s } },
            u"ZPRÁVA O KONTROLE ELEKTRICKÉHO ZAŘÍZENÍ"_s, ed2 },
        { "H headed as a check", 2, 1, 2024, { { u"Kontrola"_s, u"1"_s }, { u"Norma"_s, u"2"_s } },
            u"ZPRÁVA O KONTROLE LPS - OCHRANY PŘED BLESKEM"_s,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305"_s },
        { "H with the newest norm", 2, 3, 2024, { { u"Norma"_s, u"3"_s } },
            u"ZPRÁVA O MIMOŘÁDNÉ REVIZI HROMOSVODU (LPS)"_s,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305 ed.2"_s },
        { "machine of 2005 before July 2022", 3, 1, 2022, {},
            u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ STROJE"_s,
            u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1"_s,
            { { u"Udaje"_s, u"RokVyroby"_s, u"2005"_s } } },
        { "alternative heading and norm", 1, 1, 2024, {}, u"ZPRÁVA O ZKOUŠCE ROZVADĚČE"_s, u"dle přání zákazníka"_s,
            { { u"1153"_s, u"Nadpis"_s, u"ZPRÁVA O ZKOUŠCE ROZVADĚČE"_s },
                { u"1153"_s, u"Norma"_s, u"dle přání zákazníka"_s } },
            17 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The machine rule looks at the day: the cases of 2022 end on 30 June. Editing the job row
        // makes the main window select its job again, so the type of the case comes after it.
        setJobDates(QDate(c.yearDone, 1, 10), QDate(c.yearDone, 6, 30), c.typTessora);
        SetJobContext(c.typAkce, 1, u"Job"_s);
        // Options of the previous case would otherwise stay in the file and leak into this one,
        // for cases share job number 1. The path is taken after SetJobContext, since it belongs to
        // the current job.
        QFile::remove(CurrentJobInitFile());
        IniFile ini(EnsureFolderFor(CurrentJobInitFile()));
        for (const auto &[key, value] : c.other)
            ini.WriteString(u"Ostatni"_s, key, value);
        for (const auto &[section, key, value] : c.extra)
            ini.WriteString(section, key, value);
        const RecordingCanvas &drawn = paint(1);
        // The heading is looked up by its height, 68 mm, and the norm line by 75 mm, so a wrong
        // wording fails with both texts shown instead of as a text not found.
        const CanvasOp *heading = findTextAt(drawn, 68);
        ASSERT_NE(heading, nullptr) << dump(drawn);
        EXPECT_EQ(heading->text, c.heading);
        EXPECT_EQ(heading->font.name, u"Arial CE"_s);
        EXPECT_TRUE(heading->font.style.testFlag(fsBold));
        expectFitted(*heading, c.size);
        // The page is 210 mm wide, so a centred line has its middle at 105.
        EXPECT_NEAR(centreOf(*heading), 105, Tolerance);
        const CanvasOp *norm = findTextAt(drawn, 75);
        ASSERT_NE(norm, nullptr) << dump(drawn);
        EXPECT_EQ(norm->text, c.norm);
        EXPECT_EQ(norm->font.name, u"Courier New"_s);
        EXPECT_EQ(norm->font.size, 11);
        EXPECT_NEAR(centreOf(*norm), 105, Tolerance);
    }
}

TEST_F(ReportPainterTest, MachinesVerifiedSinceJuly2022AreWordedAsVerification)
{
    // The work starts in June in both halves of this test; just the last day differs. Ending on 1
    // July brings the wording of a verification, ending on 30 June the older one, so the last day
    // decides and not the first.
    setJobDates(QDate(2022, 6, 1), QDate(2022, 7, 1));
    SetJobContext(3, 1, u"Lis"_s);
    const RecordingCanvas &drawn = paint(1);
    const CanvasOp *heading = findTextAt(drawn, 68);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, u"ZPRÁVA O OVĚŘENÍ ELEKTRICKÉHO ZAŘÍZENÍ PRACOVNÍHO STROJE"_s);
    // Too wide at 17 pt: the heading is lowered a point at a time until it fits, not below 12 pt.
    EXPECT_LT(heading->font.size, 17);
    expectFitted(*heading, 17);
    EXPECT_EQ(findTextAt(drawn, 75)->text, u"provedeném dle ČSN 60204-1 ed.3"_s);
    EXPECT_NE(findText(drawn, u"Datum ověření:"_s), nullptr);
    EXPECT_NE(findText(drawn, u"ověření provedeno od"_s), nullptr);
    EXPECT_NE(findText(drawn, u"doporučené příští ověření"_s), nullptr);
    // The machine block knows the heading is set.
    EXPECT_NE(findText(drawn, u"název"_s), nullptr);

    // One day earlier than above. The context is set again because editing the job row makes the
    // main window select the job anew. The recording read through drawn is replaced by the next
    // paint.
    setJobDates(QDate(2022, 6, 1), QDate(2022, 6, 30));
    SetJobContext(3, 1, u"Lis"_s);
    const RecordingCanvas &before = paint(1);
    EXPECT_NE(findText(before, u"Datum tessora:"_s), nullptr);
    EXPECT_NE(findText(before, u"název stroje"_s), nullptr);
    EXPECT_NE(findText(before, u"tessora provedena od"_s), nullptr);
}

TEST_F(ReportPainterTest, TitlePageBlocksDependOnTheJobType)
{
    // A job type with the captions and frames its title page must show, and captions of other
    // types that must not appear. Absent captions are compared as whole texts, so "Předmět
    // tessora:" may be present while "Předmět tessora, provozovatel:" is not.
    struct Case
    {
        int typAkce;
        std::vector<std::pair<QString, QRectF>> captions; // caption and its block
        QStringList absent;
        // Turns off the option Spotrebice. On an E job the list of appliances, 18 mm high, then
        // gives way to a block of notes 24 mm high in the same place.
        bool withoutAppliances = false;
    };
    // Rectangles are given as left, top, width and height in millimetres. The same area is divided
    // differently by type: the band from 93 mm is one block of 185 mm for type 8, but blocks of
    // 115 and 61 mm for types 9 and 12.
    const std::vector<Case> cases = {
        { 1,
            { { u"Předmět tessora, provozovatel:"_s, { 101, 32, 97, 28 } },
                { u"Zdroj elektrického proudu:"_s, { 13, 93, 185, 14 } },
                { u"Ochrana před úrazem elektrickým proudem:"_s, { 13, 117, 115, 14 } },
                { u"Síť:"_s, { 137, 117, 61, 14 } }, { u"Seznam instalovaných spotřebičů:"_s, { 13, 142, 115, 18 } },
                { u"Datum tessora:"_s, { 137, 142, 61, 18 } }, { u"Celkový posudek:"_s, { 13, 177, 189, 18 } },
                { u"Použité přístroje:"_s, { 13, 206, 115, 28 } },
                { u"Počet stran, příloh, kopií.."_s, { 137, 206, 61, 28 } } },
            { u"Poznámky:"_s, u"Seznam budov:"_s } },
        { 1, { { u"Poznámky:"_s, { 13, 142, 115, 24 } } }, { u"Seznam instalovaných spotřebičů:"_s }, true },
        { 2,
            { { u"Počasí v posledních třech dnech:"_s, { 13, 93, 115, 14 } },
                { u"Okolní půda:"_s, { 13, 117, 115, 14 } }, { u"Poznámky:"_s, { 13, 142, 115, 24 } },
                { u"Seznam budov:"_s, { 137, 93, 61, 32 } } },
            { u"Zdroj elektrického proudu:"_s } },
        { 3,
            { { u"Předmět tessora:"_s, { 101, 32, 97, 28 } }, { u"Technické specifikace:"_s, { 13, 93, 80, 38 } },
                { u"Další údaje:"_s, { 101, 93, 97, 38 } },
                { u"Popis zařízení, připojení, poznámky:"_s, { 13, 142, 115, 24 } } },
            { u"Předmět tessora, provozovatel:"_s } },
        { 12,
            { { u"Místo, provozovatel:"_s, { 101, 32, 97, 28 } }, { u"Základní údaje:"_s, { 13, 93, 115, 38 } },
                { u"Prostory:"_s, { 137, 93, 61, 38 } }, { u"Popis:"_s, { 13, 142, 115, 24 } },
                { u"Datum měření:"_s, { 137, 142, 61, 18 } } },
            { u"Předmět tessora, provozovatel:"_s, u"Datum tessora:"_s } },
        { 8, { { u"Základní údaje:"_s, { 13, 93, 185, 38 } }, { u"Poznámky:"_s, { 13, 142, 115, 24 } } },
            { u"Prostory:"_s } },
        { 9,
            { { u"Základní údaje:"_s, { 13, 93, 115, 38 } },
                { u"Technické parametry transformátoru:"_s, { 137, 93, 61, 38 } } },
            {} },
    };
    for (const Case &c : cases) {
        SetJobContext(c.typAkce, 1, u"Job"_s);
        SCOPED_TRACE(Globals.Job.CurrentJobType.toStdString());
        // Without a settings file the defaults apply, which brings back the list of appliances for
        // cases that do not switch it off.
        QFile::remove(CurrentJobInitFile());
        if (c.withoutAppliances)
            IniFile(EnsureFolderFor(CurrentJobInitFile())).WriteBool(u"Ostatni"_s, u"Spotrebice"_s, false);
        const RecordingCanvas &drawn = paint(1);
        for (const auto &[caption, rect] : c.captions) {
            SCOPED_TRACE(caption.toStdString());
            const CanvasOp *op = findText(drawn, caption);
            ASSERT_NE(op, nullptr) << dump(drawn);
            EXPECT_NEAR(op->position.x(), rect.left(), Tolerance);
            // A caption stands above its block, aligned with the left edge: for a block whose top
            // is at 93 mm the text is placed at 89.3 mm.
            EXPECT_NEAR(op->position.y(), rect.top() - 3.7, Tolerance);
            EXPECT_TRUE(hasFrame(drawn, rect)) << dump(drawn);
        }
        for (const QString &caption : c.absent)
            EXPECT_EQ(findText(drawn, caption), nullptr) << caption.toStdString();
        // Every type signs the same way and gets the shaded page.
        EXPECT_NE(findText(drawn, u"podpis "_s + Globals.Roles.RoleTitleGenitive), nullptr);
        EXPECT_TRUE(hasFrame(drawn, { 101, 243, 97, 37 }));
        const auto fills = drawn.ops(CanvasOp::Fill);
        EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [this](const CanvasOp &f) {
            // The two points are opposite corners, not a corner and a size: the shaded area is 202
            // - 8 = 194 mm wide and 289 - 23 = 266 mm high.
            return f.rect == QRectF(QPointF(8, 23), QPointF(202, 289)) && f.brush.color == window->ShadeColor;
        }));
    }
}

TEST_F(ReportPainterTest, TechnicianWithoutAFirmGetsTheNumbersBlockBelow)
{
    // Without a firm the space from 32 to 60 mm holds two frames, 32 to 47 and 50 to 60. With a
    // firm one frame of 28 mm fills it, and the lower one must be gone.
    const QString role = Globals.Roles.RoleTitle + u':';
    const RecordingCanvas &plain = paint(1);
    EXPECT_TRUE(hasFrame(plain, { 13, 32, 80, 15 }));
    EXPECT_TRUE(hasFrame(plain, { 13, 50, 80, 10 }));
    ASSERT_NE(findText(plain, role), nullptr);

    ClientDataSet &t = *main->cdsTechnici;
    t.First();
    t.Edit();
    t.FieldByName(u"Firma"_s).setAsString(u"Elektro s.r.o."_s);
    t.Post();
    // The job refers to its technician by number, so the number is copied into the job row after
    // the technician has been posted; the title page then draws on the row that has a firm.
    const qint64 number = t.FieldByName(u"CisloTechnika"_s).asInteger();
    ClientDataSet &jobs = *main->cdsAkce;
    jobs.Edit();
    jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(number);
    jobs.Post();
    const RecordingCanvas &firm = paint(1);
    EXPECT_TRUE(hasFrame(firm, { 13, 32, 80, 28 }));
    EXPECT_FALSE(hasFrame(firm, { 13, 50, 80, 10 }));
}

TEST_F(ReportPainterTest, TopBoxesShowDatePageAndMoveOnLaterPages)
{
    // A print mode and sub mode with the page to paint, and where the boxes for page and date must
    // stand.
    struct Case
    {
        int printMode;
        int subMode;
        int page; // as the print window counts it
        QString label;
        QRectF pageBox;
        QRectF dateBox;
    };
    // The title page has its boxes at 13 mm from the top and later pages at 18 mm, with the date
    // box moved from 13 to 19 mm from the left. The page box keeps its middle at 107 mm in each
    // case: 99.5 + 15 / 2 for a page number, 98 + 18 / 2 for the wider "Příloha", which takes the
    // place of the number on an attachment.
    const std::vector<Case> cases = {
        { 2, 0, 1, u"001/005"_s, { 99.5, 13, 15, 5 }, { 13, 13, 21, 5 } },
        { 2, 0, 3, u"003/005"_s, { 99.5, 18, 15, 5 }, { 19, 18, 21, 5 } },
        // The switchboard list leaves the title page out: its first page is the report's second.
        { 1, ReportSubMode::Switchboards, 1, u"001/005"_s, { 99.5, 18, 15, 5 }, { 19, 18, 21, 5 } },
        { 1, ReportSubMode::AttachmentE, 2, u"Příloha"_s, { 98, 18, 18, 5 }, { 19, 18, 21, 5 } },
        { 1, ReportSubMode::DefectsE, 2, u"002/005"_s, { 99.5, 18, 15, 5 }, { 19, 18, 21, 5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString() + " page " + std::to_string(c.page));
        window->PrintMode = c.printMode;
        window->ReportSubMode = c.subMode;
        const RecordingCanvas &drawn = paint(c.page);
        const CanvasOp *label = findText(drawn, c.label);
        ASSERT_NE(label, nullptr) << dump(drawn);
        EXPECT_EQ(label->font.size, 9);
        EXPECT_NEAR(centreOf(*label), c.pageBox.center().x(), Tolerance);
        EXPECT_TRUE(hasFrame(drawn, c.pageBox)) << dump(drawn);
        EXPECT_TRUE(hasFrame(drawn, c.dateBox)) << dump(drawn);
        // The date shown is the first day of the work, 5 March, and not the last one, 7 March.
        EXPECT_NE(findText(drawn, u"05.03.2024"_s), nullptr);
    }
    window->PrintMode = 2;
    window->ReportSubMode = 0;
}

TEST_F(ReportPainterTest, PageLabelsPastNineHundredNinetyNineShowTheWholeNumber)
{
    // Three digits are the least width of the page number, not a limit: 7 is padded to 007, while
    // 1000 and the count 1200 keep all four digits.
    window->PageCount = 1200;
    struct Case
    {
        int page;
        QString label;
    };
    const std::vector<Case> cases = { { 7, u"007/1200"_s }, { 999, u"999/1200"_s }, { 1000, u"1000/1200"_s } };
    for (const Case &c : cases) {
        const RecordingCanvas &drawn = paint(c.page);
        EXPECT_NE(findText(drawn, c.label), nullptr) << c.page << dump(drawn);
    }
}

TEST_F(ReportPainterTest, PreviewShowsTheSheetOutlineAndPaperDoesNot)
{
    // Looks for a black rectangle over the full 210 by 297 mm with a thin pen. The result is
    // reduced to a bool before the next call, so the two paints below may share one canvas.
    auto outline = [](const RecordingCanvas &drawn) {
        const auto rects = drawn.ops(CanvasOp::Rectangle);
        return std::any_of(rects.begin(), rects.end(), [](const CanvasOp &r) {
            return r.rect == QRectF(0, 0, 210, 297) && r.pen.width == 0.1 && r.pen.color == QColor(Qt::black);
        });
    };
    // The second argument is the printing flag: false stands for the preview, where the edge of
    // the sheet has to be drawn, and true for output to paper.
    EXPECT_TRUE(outline(paint(2, false)));
    EXPECT_FALSE(outline(paint(2, true)));
}

TEST_F(ReportPainterTest, StreamRowsDrawByTheirCode)
{
    // These three fields are read when the rows are painted: the captions head the last two
    // columns of the 4tab row, and their blanks are drawn as they stand.
    window->ColumnSetting = 1;
    window->ColumnCaption1 = u" MĚŘENÍ "_s;
    window->ColumnCaption2 = u"DALŠÍ MĚŘENÍ"_s;
    const QString shade = window->ShadeColor.name();
    const QString pale = window->PaleShadeColor.name();
    const QString defect = window->DefectShadeColor.name();
    // One stream row and what must come of it. Listed ops must be among those drawn, but others
    // may be there too, so a case need not name everything a row draws.
    struct Case
    {
        // The first digit and the letters name the kind of row; a suffix after the dash varies it.
        // For 3rad the suffix changes the lines: -p draws a dotted line on top and a solid one
        // below, while -r has a dotted line below. In 7rad the letters stand for the tables of the
        // row from left to right, so the c of ppc belongs to the one from 138.4 mm.
        QString code;
        // Rows with columns carry their values in this one string, one after another, each ended
        // by a line break. An empty value keeps its place, so the values behind it stay in their
        // columns.
        QString text;
        QStringList lines; // describe() lines that must be drawn (slot 2: the band 44 to 48.5)
        // For right-aligned texts the left edge depends on the measured width, so the case gives
        // the right edge instead of a full describe() line.
        std::vector<std::pair<QString, double>> rightAligned = {}; // text and where it ends
        // Either a bare text or a complete describe() line, as for the shading that must not be
        // drawn; the loop below tries both readings.
        QStringList absent = {};
    };
    const QString f = u"\r\n"_s;
    // Values are reformatted on the way: in 4rad a power of 1500 is drawn as "1,50 kW", 2500000 as
    // "2,50 MW" and 60 as "60 W " with a trailing blank, while a leading count of 0 and a later
    // count of 1 are left out. In 7rad 2,46 is rounded to "2,5 Ohm", but a word such as "neměřeno"
    // gets no unit. "nevyhovuje" shades the row in 8rad-2, not in 8rad-1. A row with the unknown
    // code 9xyz is drawn in red with its code, so it shows up on the page.
    const std::vector<Case> cases = {
        { u"2cap"_s, u"2. POPIS ZAŘÍZENÍ"_s,
            { u"fill 19 44 25.6 48.5 "_s + shade, u"fill 27.4 44 192 48.5 "_s + shade,
                u"line 19 48.5 25.6 48.5 pen 0.06"_s, u"line 25.6 44 25.6 48.5 pen 0.06"_s,
                u"line 192 44 192 48.5 pen 0.06"_s, u"text 20.8 44.4 \"Courier New\" 10 bold \"2.\""_s,
                u"text 29 44.4 \"Courier New\" 10 bold \"POPIS ZAŘÍZENÍ\""_s } },
        { u"3cap"_s, u"R. ROZVÁDĚČ"_s, { u"text 20.8 44.4 \"Courier New\" 10 bold \"R.\""_s } },
        { u"3cab"_s, {}, {}, {}, {} },
        { u"3mis"_s, u"[1] RH1"_s, { u"text 29 44 \"Courier New\" 9 bold \"[1] RH1\""_s } },
        { u"3pop"_s, u"hlavní rozváděč"_s, { u"text 29 44 \"Courier New\" 9 italic \"hlavní rozváděč\""_s } },
        { u"3tab"_s, {},
            { u"fill 27.4 44 192 48.5 "_s + pale, u"line 27.4 48.5 192 48.5 pen 0.03"_s,
                u"text 29 44.6 \"Courier New\" 9 bold \"JIŠTĚNÍ\""_s,
                u"text 121 44.6 \"Courier New\" 9 bold \"DIMENZE VEDENÍ\""_s },
            { { u"IZOL.ODPOR [MOhm]"_s, 191.2 } } },
        { u"3rad-p"_s, u"B16"_s + f + u"Světla"_s + f + u"CYKY 3x1,5"_s + f + u">200"_s + f,
            { u"line 27.4 44 192 44 pen 0.03 dot"_s, u"line 27.4 48.5 192 48.5 pen 0.03"_s,
                u"text 29 44.6 \"Courier New\" 9 \"B16\""_s, u"text 67 44.6 \"Courier New\" 9 \"Světla\""_s,
                u"text 121 44.6 \"Courier New\" 9 \"CYKY 3x1,5\""_s, u"text 169 44.6 \"Courier New\" 9 \">200\""_s } },
        { u"3rad-r"_s, u"B10"_s + f, { u"line 27.4 48.5 192 48.5 pen 0.03 dot"_s } },
        { u"3tap"_s, {}, { u"line 27.4 44 192 44 pen 0.03"_s } },
        { u"4mis"_s, u"[2] Kuchyň"_s + f + u"vlhké prostředí"_s + f,
            { u"text 29 44 \"Courier New\" 9 bold \"[2] Kuchyň\""_s,
                u"text 138.5 44 \"Courier New\" 9 bold \"vlhké prostředí\""_s } },
        { u"4tab"_s, {},
            { u"text 137 44.6 \"Courier New\" 9 bold \" MĚŘENÍ \""_s,
                u"text 159 44.6 \"Courier New\" 9 bold \"DALŠÍ MĚŘENÍ\""_s },
            { { u"N"_s, 116 }, { u"PŘÍKON W "_s, 134 } } },
        { u"4rad-r"_s,
            u"3"_s + f + u"Sporák"_s + f + u"IP20"_s + f + u"2"_s + f + u"1500"_s + f + u"0,35"_s + f + u"ok"_s + f
                + u"Ohm"_s + f,
            { u"text 29 44.6 \"Courier New\" 9 \"  3 x\""_s, u"text 41 44.6 \"Courier New\" 9 \"Sporák\""_s,
                u"text 101 44.6 \"Courier New\" 9 \"IP20\""_s, u"text 137 44.6 \"Courier New\" 9 \"0,35 Ohm\""_s,
                u"text 159 44.6 \"Courier New\" 9 \"ok\""_s },
            { { u"2 x"_s, 116 }, { u"1,50 kW"_s, 134 } } },
        { u"4rad-p"_s, u"0"_s + f + u"Zásuvka"_s + f + f + u"1"_s + f + u"0"_s + f + u"0"_s + f + f + f,
            { u"text 41 44.6 \"Courier New\" 9 \"Zásuvka\""_s }, {}, { u"1 x"_s, u"  0 x"_s } },
        { u"4rad-p"_s, u""_s + f + u"Motor"_s + f + f + u"1"_s + f + u"2500000"_s + f, {}, { { u"2,50 MW"_s, 134 } } },
        { u"4rad-p"_s, u""_s + f + u"Lampa"_s + f + f + u"4"_s + f + u"60"_s + f, {}, { { u"60 W "_s, 134 } } },
        { u"6mis"_s, u"[1] Kotelna"_s,
            { u"fill 27.4 44 192 48.5 "_s + defect, u"line 27.4 48.5 192 48.5 pen 0.03"_s,
                u"text 29 44.6 \"Courier New\" 9 bold \"[1] Kotelna\""_s } },
        { u"6upr"_s, u"u dveří"_s,
            { u"line 36.4 48.5 192 48.5 pen 0.03 dot"_s, u"text 29 44.6 \"Courier New\" 9 \"    u dveří\""_s } },
        { u"6csn"_s, u"ČSN 33 2000-4-41  čl. 411:"_s,
            { u"text 29 44.6 \"Courier New\" 9 bold \"    ČSN 33 2000-4-41  čl. 411:\""_s } },
        { u"6pzn"_s, u"opakuje se"_s,
            { u"line 36.4 44 192 44 pen 0.03 dot"_s, u"text 29 44.6 \"Courier New\" 9 \"    opakuje se\""_s } },
        { u"6od2"_s, {},
            { u"text 29 44.6 \"Courier New\" 9 bold \"      závady:\""_s,
                u"text 59 44.6 \"Courier New\" 9 \"...............  .............................  ....................\""_s } },
        { u"6nul"_s, u"Nebyly zjištěny."_s, { u"text 29 44 \"Courier New\" 9 \"Nebyly zjištěny.\""_s } },
        { u"6spc"_s, {}, {}, {}, {} },
        { u"7tab"_s, {},
            { u"fill 27.4 44 57 48.5 "_s + pale, u"fill 65.4 44 130 48.5 "_s + pale,
                u"fill 138.4 44 192 48.5 "_s + pale, u"line 138.4 48.5 192 48.5 pen 0.03"_s,
                u"text 172 44.6 \"Courier New\" 9 bold \"  ODPOR\""_s } },
        { u"7rad-ppc"_s, u"2"_s + f + u"4"_s + f + u"  FeZn 10"_s + f + u"CELKEM"_s + f + u"2,46"_s + f,
            { u"line 27.4 44 57 44 pen 0.03 dot"_s, u"line 27.4 48.5 57 48.5 pen 0.03"_s,
                u"line 138.4 44 192 44 pen 0.03"_s, u"line 138.4 48.5 192 48.5 pen 0.03"_s,
                u"text 29.8 44.6 \"Courier New\" 9 \"  2\""_s, u"text 44 44.6 \"Courier New\" 9 \"  4\""_s,
                u"text 140 44.6 \"Courier New\" 9 bold \"CELKEM\""_s,
                u"text 172 44.6 \"Courier New\" 9 \"  2,5 Ohm\""_s } },
        { u"7rad-xxr"_s, f + f + f + u"  zemnič Z1"_s + f + u"neměřeno"_s + f,
            { u"line 138.4 44 192 44 pen 0.03 dot"_s, u"text 140 44.6 \"Courier New\" 9 \"  zemnič Z1\""_s }, {},
            { u"neměřeno Ohm"_s } },
        { u"8tab-1"_s, {}, { u"text 171 44.6 \"Courier New\" 9 bold \"JEDNOTKA\""_s }, { { u"HODNOTA"_s, 167 } } },
        { u"8tab-2"_s, {}, {}, { { u"VÝSLEDEK"_s, 186 } } },
        { u"8rad-2p"_s, u"Nouzové zastavení"_s + f + u"nevyhovuje"_s + f + f, { u"fill 27.4 44 192 48.5 "_s + defect },
            { { u"nevyhovuje"_s, 186 } } },
        { u"8rad-1r"_s, u"Izolační odpor"_s + f + u"nevyhovuje"_s + f + u"MOhm"_s + f,
            { u"text 171 44.6 \"Courier New\" 9 \"MOhm\""_s }, { { u"nevyhovuje"_s, 167 } },
            { u"fill 27.4 44 192 48.5 "_s + defect } },
        { u"9xyz"_s, u"něco"_s, { u"text 13 44 \"Courier New\" 10 #ff0000 \"9 xyz x něco\""_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.text.toStdString());
        const RecordingCanvas &drawn = row(c.code, c.text, 2);
        const QStringList lines = drawn.describe();
        // The two cases without expectations, 3cab and 6spc, are rows that take up a slot and draw
        // nothing. Without this check they would pass whatever was drawn.
        if (c.lines.isEmpty() && c.rightAligned.empty()) {
            EXPECT_TRUE(drawn.ops().empty()) << dump(drawn);
        }
        for (const QString &line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n--- drawn:\n" << dump(drawn);
        for (const auto &[text, right] : c.rightAligned) {
            const CanvasOp *op = findText(drawn, text);
            ASSERT_NE(op, nullptr) << text.toStdString() << "\n" << dump(drawn);
            EXPECT_NEAR(rightOf(*op), right, Tolerance) << text.toStdString();
        }
        for (const QString &text : c.absent) {
            EXPECT_EQ(findText(drawn, text), nullptr) << text.toStdString();
            EXPECT_FALSE(lines.contains(text)) << text.toStdString();
        }
    }
}

TEST_F(ReportPainterTest, CombinedResistanceColumnSplitsInsulationAndImpedance)
{
    // With this setting the last column of the 3rad rows holds two values in one string. They are
    // split at the blanks between them: 250 is drawn at 169 mm and 0,45 at 184 mm. The rows are in
    // slot 0 here, so the text is at 35 + 0.6 = 35.6 mm.
    window->ColumnSetting = 2;
    const QString f = u"\r\n"_s;
    const RecordingCanvas &both = row(u"3rad-r"_s, u"B16"_s + f + u"x"_s + f + f + u"250             0,45"_s + f);
    EXPECT_TRUE(both.describe().contains(u"text 169 35.6 \"Courier New\" 9 \"250\""_s)) << dump(both);
    EXPECT_TRUE(both.describe().contains(u"text 184 35.6 \"Courier New\" 9 \"0,45\""_s)) << dump(both);
    // A string with a single value is taken as the insulation resistance and stays at 169 mm.
    const RecordingCanvas &insulation = row(u"3rad-r"_s, u"B16"_s + f + u"x"_s + f + f + u">999"_s + f);
    EXPECT_TRUE(insulation.describe().contains(u"text 169 35.6 \"Courier New\" 9 \">999\""_s)) << dump(insulation);

    // In the list of switchboards the column at 121 mm is headed for additions and changes, where
    // the ordinary report has "DIMENZE VEDENÍ".
    window->ReportSubMode = ReportSubMode::Switchboards;
    const RecordingCanvas &head = row(u"3tab"_s, {});
    EXPECT_TRUE(head.describe().contains(u"text 121 35.6 \"Courier New\" 9 bold \"DOPLNĚNÍ A ZMĚNY\""_s)) << dump(head);
    window->ReportSubMode = 0;
    window->ColumnSetting = 2;
    // The last column names both quantities here; with setting 1 its caption is "IZOL.ODPOR
    // [MOhm]".
    EXPECT_NE(findText(row(u"3tab"_s, {}), u"IZOL.R[MOhm] Z[Ohm]"_s), nullptr);
}

TEST_F(ReportPainterTest, FooterNamesTheTechnicianWithAMarginByType)
{
    ClientDataSet &t = *main->cdsTechnici;
    t.First();
    // Edits the row the table stands on and does not move it. Both calls in this test therefore
    // change the same technician, and the job, linked to it by number once, needs no second link.
    const auto setTechnician = [&t](const QString &name, const QString &street, const QString &town,
                                   const QString &registration) {
        t.Edit();
        t.FieldByName(u"Jmeno"_s).setAsString(name);
        t.FieldByName(u"Ulice"_s).setAsString(street);
        t.FieldByName(u"Mesto"_s).setAsString(town);
        t.FieldByName(u"EvidencniCislo"_s).setAsString(registration);
        t.Post();
    };
    setTechnician(u"Jan Novák"_s, u"Dlouhá 5"_s, u"Praha"_s, u"123/45"_s);
    const qint64 number = t.FieldByName(u"CisloTechnika"_s).asInteger();
    ClientDataSet &jobs = *main->cdsAkce;
    jobs.Edit();
    jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(number);
    jobs.Post();

    // The margin is added to 19 mm: -1 puts the address at 18 mm and -6 at 13 mm. Types 8 and 12
    // have the wider shift and no dotted line.
    struct Case
    {
        int typAkce;
        double margin;
        bool dots;
    };
    // The blanks at both ends are part of the drawn text, and findText needs them to match. The
    // title of the role is put in lower case.
    const QString left = u' ' + Globals.Roles.RoleTitle.toLower() + u": Jan Novák, Dlouhá 5, Praha "_s;
    for (const Case &c :
        std::vector<Case> { { 1, -1, true }, { 2, -1, true }, { 3, -1, true }, { 8, -6, false }, { 12, -6, false } }) {
        SetJobContext(c.typAkce, 1, u"Job"_s);
        SCOPED_TRACE(Globals.Job.CurrentJobType.toStdString());
        // A new stream without rows leaves the page with no body text, so what is found below
        // comes from the frame of the page and its footer.
        window->FormTiskD = std::make_unique<TFormTiskD>();
        const RecordingCanvas &drawn = paint(2);
        const CanvasOp *address = findText(drawn, left);
        ASSERT_NE(address, nullptr) << dump(drawn);
        EXPECT_NEAR(address->position.x(), 19 + c.margin, Tolerance);
        EXPECT_NEAR(address->position.y(), 281, Tolerance);
        EXPECT_EQ(address->font.name, u"Arial CE"_s);
        EXPECT_EQ(address->font.size, 6);
        EXPECT_EQ(address->font.color, QColor(128, 128, 128));
        // The program's name and version end at 192 mm whatever the type's margin; the
        // registration number stands in the middle of the room between it and the address, and
        // none of the three reaches into another.
        const CanvasOp *program = findText(drawn, u' ' + ProgramName + u' ' + ProgramVersion() + u' ');
        ASSERT_NE(program, nullptr) << dump(drawn);
        EXPECT_FALSE(ProgramVersion().isEmpty());
        EXPECT_NEAR(rightOf(*program), 192, Tolerance);
        EXPECT_NEAR(program->position.y(), 281, Tolerance);
        EXPECT_EQ(program->font, address->font);
        const CanvasOp *registration = findText(drawn, u" evidenční číslo: 123/45 "_s);
        ASSERT_NE(registration, nullptr);
        // The middle of the gap, not of the page: an address ending at 90 mm and a program name
        // starting at 150 mm would put the registration number around 120 mm.
        EXPECT_NEAR(centreOf(*registration), (rightOf(*address) + program->position.x()) / 2, Tolerance);
        EXPECT_LT(rightOf(*address), registration->position.x());
        EXPECT_LT(rightOf(*registration), program->position.x());
        // The dotted line is one text of 255 dots starting at 19 mm. The clip rectangle recorded
        // with it ends at 192 mm and cuts off whatever runs past the right margin.
        const CanvasOp *dots = findText(drawn, QString(255, u'.'));
        EXPECT_EQ(dots != nullptr, c.dots);
        if (dots) {
            EXPECT_NEAR(dots->position.x(), 19, Tolerance);
            EXPECT_NEAR(dots->position.y(), 280.5, Tolerance);
            EXPECT_TRUE(drawn.describe().contains(u"clip 19 281 192 286"_s));
        }
    }

    // A long title, name, street and town of a real address still leave the three texts apart.
    setTechnician(u"Ing. Jaroslav Procházka-Dvořák"_s, u"Nábřeží Kapitána Jaroše 1234/56"_s,
        u"Frýdek-Místek - Lískovec"_s, u"12345/6/13/R-EZ-E2/A"_s);
    // The loop ended with type 12, whose address starts further to the left. Back at type 1 the
    // address begins at 18 mm, which leaves less room for the other two texts.
    SetJobContext(1, 1, u"Job"_s);
    window->FormTiskD = std::make_unique<TFormTiskD>();
    const RecordingCanvas &drawn = paint(2);
    const CanvasOp *address = findText(drawn,
        u' ' + Globals.Roles.RoleTitle.toLower()
            + u": Ing. Jaroslav Procházka-Dvořák, Nábřeží Kapitána Jaroše 1234/56, Frýdek-Místek - Lískovec "_s);
    const CanvasOp *registration = findText(drawn, u" evidenční číslo: 12345/6/13/R-EZ-E2/A "_s);
    const CanvasOp *program = findText(drawn, u' ' + ProgramNameAndVersion() + u' ');
    ASSERT_TRUE(address && registration && program) << dump(drawn);
    EXPECT_LT(rightOf(*address), registration->position.x());
    EXPECT_LT(rightOf(*registration), program->position.x());
}

TEST_F(ReportPainterTest, BodyPageWalksItsStreamRowsFromTheFirstSlot)
{
    // One leading row, 60 lines of text and a closing spacer. Page 1 is the title page, so the
    // lines start on page 2: 53 of them fit there, and the remaining 7 go to page 3.
    auto data = std::make_unique<TFormTiskD>();
    data->AddStreamRow(u"0000"_s, BreakFlag::Keep, {});
    for (int i = 1; i <= 60; ++i)
        data->AddStreamRow(u"6nul"_s, BreakFlag::Continuation, u"řádek %1"_s.arg(i));
    data->AddStreamRow(u"0end"_s, BreakFlag::Spacer, {});
    data->PaginatePrintStream(0);
    // Asked before the stream is moved into the window, after which data is empty. The window
    // keeps its own page count for the labels, so it is set separately to the same number.
    ASSERT_EQ(data->PageCount(), 3);
    window->FormTiskD = std::move(data);
    window->PageCount = 3;

    const RecordingCanvas &second = paint(2);
    const CanvasOp *first = findText(second, u"řádek 1"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->position.y(), 35, Tolerance);
    const CanvasOp *last = findText(second, u"řádek 53"_s);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->position.y(), 35 + 52 * 4.5, Tolerance);
    EXPECT_EQ(findText(second, u"řádek 54"_s), nullptr);
    EXPECT_NE(findText(second, u"002/003"_s), nullptr);

    const RecordingCanvas &third = paint(3);
    const CanvasOp *resumed = findText(third, u"řádek 54"_s);
    ASSERT_NE(resumed, nullptr);
    EXPECT_NEAR(resumed->position.y(), 35, Tolerance);
    EXPECT_EQ(findText(third, u"řádek 53"_s), nullptr);
}

TEST_F(ReportPainterTest, RegisteredAsThePainterOfTheInspectionReport)
{
    // Mode 1 is cleared first, so that a painter found there can only come from
    // RegisterReportPainters, and cleared again at the end because the registration would outlast
    // this test.
    RegisterPrintPainter(1, {});
    RegisterReportPainters();
    EXPECT_TRUE(bool(PrintPainterFor(1)));
    RegisterPrintPainter(1, {});
}
