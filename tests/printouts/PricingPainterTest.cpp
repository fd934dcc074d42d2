/*
 * Checks the painter of priced documents in three print modes: 4 for the statement, 5 for the
 * invoice and 6 for the offer. The fixture registers it with a lambda that paints and one that
 * counts sheets, both reading the test's document. A test first calls openJob(), which builds the
 * main window with technician, customer and job, may then write to the job's settings file, and
 * calls paint() to record a page and look up its texts and frames. Number formatting and the split
 * into sheets are tested as plain functions without windows, and one long statement is printed to
 * PDF and read back.
 */
#include "printouts/PricingPainter.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "print/RecordingCanvas.h"

#include "support/JobFixtures.h"
#include "support/PdfTools.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr double Tolerance = 0.001;

// The values are texts, as the formatting functions take them. The flags come last and default to
// an ordinary printed row, so a row that is not printed has to spell out both.
PricingRow row(const QString &kod, const QString &popis, const QString &mn, const QString &jedn, const QString &kc1,
    const QString &kc, const QString &kodMn = {}, bool heading = false, bool printed = true)
{
    PricingRow r;
    r.kod = kod;
    r.popis = popis;
    r.mn = mn;
    r.jedn = jedn;
    r.kc1 = kc1;
    r.kc = kc;
    r.kodMn = kodMn;
    r.heading = heading;
    r.printed = printed;
    return r;
}

// Quantity and unit price are "0" with no row code given to force them, so a heading shows its
// description and at most an amount. It has no parameter for the printed flag, which must be
// changed afterwards.
PricingRow heading(const QString &kod, const QString &popis, const QString &kc = u"0"_s, const QString &kodMn = {})
{
    return row(kod, popis, u"0"_s, {}, u"0"_s, kc, kodMn, true);
}

// A statement as the statement window marks it: one item with an amount, one without (not
// printed), the summary with a fee and VAT.
PricingDocument statementDocument()
{
    PricingDocument d;
    // The amounts belong together: 2 × 400 = 800, plus 25 % of it = 200 gives 1000, and 21 % VAT
    // of 210 brings the total to 1210. A test that changes one figure has to follow it through the
    // rows below.
    d.rows = {
        heading(u"100"_s, u"Revize elektrické instalace"_s),
        row(u"101"_s, u" Prohlídka a revize rozváděče"_s, u"2"_s, u"ks"_s, u"400"_s, u"800"_s, u"E301"_s),
        row(u"102"_s, u" Revize proudového obvodu"_s, u"0"_s, u"ks"_s, u"60"_s, u"0"_s, u"E302"_s, false, false),
        heading({}, u"Výkony celkem"_s, u"800"_s, u"X001"_s),
        row({}, u" Vypracování revizní zprávy"_s, u"25"_s, u"%"_s, u"0"_s, u"200"_s, u"X002"_s),
        heading({}, u"Součet"_s, u"1000"_s, u"X003"_s),
        heading({}, u"Celkem bez DPH"_s, u"1000"_s, u"X005"_s),
        row({}, u" DPH"_s, u"21"_s, u"%"_s, u"0"_s, u"210"_s, u"X006"_s),
        heading({}, u"Celkem včetně DPH"_s, u"1210"_s, u"X007"_s),
    };
    // Row 5 is the subtotal "Součet"; hiding it gives the tests a heading that must not appear.
    d.rows[5].printed = false;
    // The index counts unprinted rows too: "Výkony celkem" is rows[3], although it is the third
    // row drawn.
    d.sumRowIndex = 3;
    d.cisFa = u"RE-24-0001"_s;
    d.vs = u"240001"_s;
    d.forma = u"převodním příkazem"_s;
    d.vyst = u"20.06.2024"_s;
    d.usk = u"20.06.2024"_s;
    d.spl = u"04.07.2024"_s;
    d.banka = u"Fio banka, Praha"_s;
    d.ucet = u"123456789/2010"_s;
    return d;
}

// A main window with the jobs given (number 1 selected), the technician and the customer filled
// in, and the pricing painter attached to modes 4, 5 and 6 with the document of the test.
class PricingPainterTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // The statement prints today's date above the signature line, so the clock is held at 20
        // June 2024 to make that text predictable.
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
        SkipIntroductionWindow(dataDir());
        for (const int mode : { 4, 5, 6 }) {
            // Both lambdas reach the document through the fixture, so tests can change it later.
            // The mode is captured by value because the sheet count depends on it and the loop
            // variable is gone when the lambda runs.
            RegisterPrintPainter(
                mode,
                [this](TFormTisk &w, int page, bool printing) { PaintPricingDocument(w, document, page, printing); },
                [this, mode](const TFormTisk &) { return PricingSheetCount(document, mode); });
        }
        document = statementDocument();
    }

    void TearDown() override
    {
        // Empty functions replace the painters, whose lambdas would otherwise keep pointing to a
        // destroyed fixture.
        for (const int mode : { 4, 5, 6 })
            RegisterPrintPainter(mode, {});
        // The global pointer does not own the window, `main` does, so it is cleared and not left
        // dangling.
        FormMain = nullptr;
        main.reset();
        TessoraTest::TearDown();
    }

    // Writes the job tables before the main window is built on that data, then fills in the
    // technician and customer records and links the technician to the job. An empty firm leads to
    // the layouts that name the person instead. Without a date the job keeps no start of work,
    // which shows in its report number.
    void openJob(int typAkce, bool withDate = true, const QString &technicianFirm = u"Elektro Novák s.r.o."_s)
    {
        WriteJobTables(dataDir(), { u"Základní škola"_s }, { { 1, u"Škola"_s, typAkce, 2024 } });
        main = std::make_unique<TFormMain>();
        FormMain = main.get();
        ClientDataSet &t = *main->cdsTechnici;
        t.First();
        t.Edit();
        t.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
        t.FieldByName(u"Firma"_s).setAsString(technicianFirm);
        t.FieldByName(u"Ulice"_s).setAsString(u"Dlouhá 5"_s);
        t.FieldByName(u"PSC"_s).setAsString(u"110 00"_s);
        t.FieldByName(u"Mesto"_s).setAsString(u"Praha"_s);
        t.FieldByName(u"EvidencniCislo"_s).setAsString(u"123/45"_s);
        t.FieldByName(u"ICO"_s).setAsString(u"11223344"_s);
        t.FieldByName(u"Telefon"_s).setAsString(u"601 000 000"_s);
        t.Post();
        // The number of the edited technician is carried over to the job below, so that the
        // painter finds this person as the supplier.
        const qint64 technician = t.FieldByName(u"CisloTechnika"_s).asInteger();
        ClientDataSet &c = *main->cdsOdber;
        c.Edit();
        c.FieldByName(u"Ulice"_s).setAsString(u"Školní 1"_s);
        c.FieldByName(u"PSC"_s).setAsString(u"140 00"_s);
        c.FieldByName(u"Mesto"_s).setAsString(u"Praha 4"_s);
        c.FieldByName(u"ICO"_s).setAsString(u"12345678"_s);
        c.FieldByName(u"DIC"_s).setAsString(u"CZ12345678"_s);
        c.Post();
        ClientDataSet &jobs = *main->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(technician);
        if (withDate)
            jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 3, 5)));
        jobs.Post();
    }

    // The path depends on the current job, so openJob() must have run. Tests write through it and
    // paint straight afterwards.
    IniFile settings() const { return IniFile(EnsureFolderFor(CurrentJobInitFile())); }

    // Paints the page of the mode as the print window does and keeps what was drawn.
    const RecordingCanvas &paint(int mode, bool printing = false, int page = 1)
    {
        // A fresh window for each call, so nothing carries over from an earlier mode; `window`
        // then belongs to the last paint, and its job title can be checked. The document has to be
        // ready before SetPrintMode(), where the sheets are counted.
        window = std::make_unique<TFormTisk>();
        window->SetPrintMode(mode);
        canvas.clear();
        window->PaintX(canvas, printing, page);
        return canvas;
    }

    // Returns copies, so the operations found stay usable after the canvas is cleared for another
    // page. The whole text must match, including leading spaces such as the one in " DPH".
    std::vector<CanvasOp> textOps(const QString &text) const
    {
        std::vector<CanvasOp> found;
        for (const CanvasOp &op : canvas.ops(CanvasOp::Text)) {
            if (op.text == text)
                found.push_back(op);
        }
        return found;
    }

    // Gives the first match in drawing order, or nothing when the text was not drawn. Where a text
    // can occur twice, such as "800 Kč", the order in which the painter works decides which one is
    // returned.
    std::optional<CanvasOp> textOp(const QString &text) const
    {
        const std::vector<CanvasOp> found = textOps(text);
        return found.empty() ? std::nullopt : std::optional(found.front());
    }

    // The right edge of a drawn text.
    double rightOf(const CanvasOp &op) const { return op.position.x() + TextWidthMm(op.font, op.text); }
    double centreOf(const CanvasOp &op) const { return op.position.x() + TextWidthMm(op.font, op.text) / 2; }

    PricingDocument document;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormTisk> window;
    RecordingCanvas canvas;
};

} // namespace

TEST(PricingFormatTest, ZerosPrintEmptyButInTheRowsThatAlwaysPrint)
{
    struct Case
    {
        QString text;
        QString code;
        QString quantity;
        QString amount;
    };
    // Emptiness goes by the text and not by its value: "0" is blanked, while "00" stays in the
    // quantity and becomes "0 Kč" as an amount. The code X006 keeps a zero visible, E301 does not.
    // Text that is no number passes through unchanged and gets no currency.
    const std::vector<Case> cases = {
        { u"0"_s, {}, {}, {} },
        { u"0"_s, u"E301"_s, {}, {} },
        { u"0"_s, u"X006"_s, u"0"_s, u"0 Kč"_s },
        { u"1234"_s, {}, u"1234"_s, u"1 234 Kč"_s },
        { u"-150"_s, u"X004"_s, u"-150"_s, u"-150 Kč"_s },
        { u"1234567"_s, u"X007"_s, u"1234567"_s, u"1 234 567 Kč"_s },
        { u"00"_s, {}, u"00"_s, u"0 Kč"_s },
        { u"abc"_s, {}, u"abc"_s, u"abc"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.code.toStdString());
        EXPECT_EQ(FormatStatementQuantity(c.text, c.code), c.quantity);
        EXPECT_EQ(FormatStatementAmount(c.text, c.code), c.amount);
    }
}

TEST_F(PricingPainterTest, TheStatementShowsSupplierSubjectCustomerAndThePrintedRows)
{
    openJob(1);
    IniFile ini = settings();
    // The characters \x01\x02 separate lines: the statement puts the two parts in separate rows,
    // while the invoice joins them with a comma.
    ini.WriteString(u"PredmetTessora"_s, u"Text"_s, u"Základní škola\x01\x02U Lípy 5"_s);

    paint(4);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Výkaz"_s);
    // The sheet's outline in the preview.
    const auto rects = canvas.ops(CanvasOp::Rectangle);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front().rect, QRectF(0, 0, 210, 297));

    for (const QString &text : { u"DODAVATEL"_s, u"PŘEDMĚT TESSORA"_s, u"ODBĚRATEL"_s })
        EXPECT_NEAR(textOp(text)->position.y(), 18.9, Tolerance);
    // Supplier rows 1 to 5, with the firm in row 2.
    const QStringList supplier
        = { u"Jan Novák"_s, u"Elektro Novák s.r.o."_s, u"Dlouhá 5"_s, u"110 00  Praha"_s, u"Ev.č. 123/45"_s };
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const auto op = textOp(supplier[k - 1]);
        ASSERT_TRUE(op);
        // The three header blocks start 60 mm apart: supplier at 22, subject at 82 and customer at
        // 142. Row k lies k × 4.9 mm below the captions, so row 5 is at 18.9 + 24.5 = 43.4.
        EXPECT_NEAR(op->position.x(), 22, Tolerance);
        EXPECT_NEAR(op->position.y(), 18.9 + k * 4.9, Tolerance);
    }
    EXPECT_NEAR(textOp(u"U Lípy 5"_s)->position.y(), 18.9 + 2 * 4.9, Tolerance);
    EXPECT_NEAR(textOp(u"IČO: 12345678"_s)->position.x(), 142, Tolerance);
    EXPECT_TRUE(textOp(u"140 00  Praha 4"_s));

    const auto title = textOp(u"PRACOVNÍ VÝKAZ - PŘEHLED PROVEDENÝCH VÝKONŮ RE-24-0001"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font.name, u"Courier New"_s);
    EXPECT_EQ(title->font.size, 17);
    EXPECT_TRUE(title->font.style.testFlag(fsBold));
    EXPECT_NEAR(centreOf(*title), 105, Tolerance);

    // Row slots from 71.9 mm, 4.9 mm each; the row without an amount is left out.
    const auto rowY = [](int slot) { return 71.9 + slot * 4.9 + 0.9; };
    // Slots are counted over printed rows, not over indexes in the document. With rows 2 and 5
    // hidden, the VAT row at index 7 lands in slot 5, at 71.9 + 5 × 4.9 + 0.9 = 97.3.
    EXPECT_NEAR(textOp(u"Revize elektrické instalace"_s)->position.y(), rowY(0), Tolerance);
    EXPECT_TRUE(textOp(u"Revize elektrické instalace"_s)->font.style.testFlag(fsBold));
    const auto amount = textOp(u"800 Kč"_s);
    ASSERT_EQ(textOps(u"800 Kč"_s).size(), 2u); // the item and the sum row
    // The first of the two matches is the item in slot 1, as rows are drawn from the top; the sum
    // row repeats the amount one slot below.
    EXPECT_NEAR(amount->position.y(), rowY(1), Tolerance);
    EXPECT_NEAR(rightOf(*amount), 188, Tolerance);
    EXPECT_NEAR(rightOf(*textOp(u"400 Kč"_s)), 168, Tolerance);
    EXPECT_FALSE(textOp(u" Revize proudového obvodu"_s));
    EXPECT_FALSE(textOp(u"Součet"_s));
    // The VAT row shows its rate and its unit, not its unit price of 0.
    EXPECT_NEAR(textOp(u" DPH"_s)->position.y(), rowY(5), Tolerance);
    EXPECT_NEAR(centreOf(*textOp(u"21"_s)), 135, Tolerance);
    EXPECT_TRUE(textOp(u"1 210 Kč"_s)->font.style.testFlag(fsBold));
    // Captions in the heading above the sum row only, inside its band.
    ASSERT_EQ(textOps(u"množství"_s).size(), 1u);
    EXPECT_NEAR(textOp(u"množství"_s)->position.y(), 71.9 + 1.3, Tolerance);
    EXPECT_EQ(textOp(u"celkem bez DPH"_s)->font.size, 6);
    // The code caption belongs to the invoice, whose test looks for the same text and finds it.
    EXPECT_FALSE(textOp(u"kód položky"_s));

    // The confirmation above the signature lines, today's date and the three captions.
    const auto confirmation = std::find_if(canvas.ops().begin(), canvas.ops().end(),
        [](const CanvasOp &op) { return op.text.startsWith(u"Odběratel potvrzuje správnost"_s); });
    ASSERT_NE(confirmation, canvas.ops().end());
    EXPECT_NEAR(confirmation->position.y(), 240, Tolerance);
    EXPECT_NEAR(textOp(u"20. 6. 2024"_s)->position.y(), 273, Tolerance);
    for (const QString &text : { u"dodavatel"_s, u"datum"_s, u"odběratel"_s })
        EXPECT_NEAR(textOp(text)->position.y(), 277.9, Tolerance);
    const auto lines = canvas.ops(CanvasOp::Line);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const CanvasOp &op) { return op.line.y1() == 277 && op.pen.style == PenStyle::Dot; }),
        3);

    // On paper there is no outline.
    paint(4, true);
    const auto printed = canvas.ops(CanvasOp::Rectangle);
    EXPECT_TRUE(std::none_of(
        printed.begin(), printed.end(), [](const CanvasOp &op) { return op.rect == QRectF(0, 0, 210, 297); }));
}

TEST_F(PricingPainterTest, TheOfferHasItsOwnTitleAndNoConfirmation)
{
    openJob(1);
    // The offer takes its number from the job's settings; the document's own number, RE-24-0001,
    // must not win over it.
    settings().WriteString(u"Zprava"_s, u"Cislo"_s, u"RZ-77/2024"_s);
    paint(6);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Nabídka"_s);
    EXPECT_TRUE(textOp(u"CENOVÁ NABÍDKA RZ-77/2024"_s));
    EXPECT_TRUE(std::none_of(canvas.ops().begin(), canvas.ops().end(),
        [](const CanvasOp &op) { return op.text.startsWith(u"Odběratel potvrzuje"_s); }));
    EXPECT_TRUE(textOp(u"odběratel"_s));
}

TEST_F(PricingPainterTest, ColumnCaptionsRepeatInEveryHeadingAboveTheSumRow)
{
    openJob(1);
    struct Case
    {
        const char *name;
        std::vector<PricingRow> rows;
        int sumRow;
        size_t captions;
    };
    // The sum row is a heading itself but gets no captions, which the first case shows with a sum
    // row at index 1 and no heading before it. In the second, the headings at 0 and 2 precede the
    // sum row at 4.
    const std::vector<Case> cases = {
        { "no heading above the sum row",
            { row(u"1"_s, u" a"_s, u"1"_s, u"ks"_s, u"5"_s, u"5"_s),
                heading({}, u"Výkony celkem"_s, u"5"_s, u"X001"_s) },
            1, 0 },
        { "two headings above it",
            { heading(u"1"_s, u"A"_s), row(u"2"_s, u" a"_s, u"1"_s, u"ks"_s, u"5"_s, u"5"_s), heading(u"3"_s, u"B"_s),
                row(u"4"_s, u" b"_s, u"1"_s, u"ks"_s, u"7"_s, u"7"_s),
                heading({}, u"Výkony celkem"_s, u"12"_s, u"X001"_s) },
            4, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        document.rows = c.rows;
        document.sumRowIndex = c.sumRow;
        paint(4);
        EXPECT_EQ(textOps(u"množství"_s).size(), c.captions);
        EXPECT_EQ(textOps(u"cena/1"_s).size(), c.captions);
    }
}

TEST_F(PricingPainterTest, TheInvoiceShowsItsDataItemsAndSummary)
{
    openJob(1);
    settings().WriteString(u"PredmetTessora"_s, u"Text"_s, u"Základní škola\x01\x02U Lípy 5"_s);
    paint(5);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Faktura"_s);
    EXPECT_NEAR(textOp(u"FAKTURA - DAŇOVÝ DOKLAD"_s)->position.y(), 13.4, Tolerance);
    const auto number = textOp(u"RE-24-0001"_s);
    EXPECT_NEAR(rightOf(*number), 190, Tolerance);
    const auto label = textOp(u"FAKTURA ČÍSLO: "_s);
    // The label ends where the number begins, less the width of two spaces. That gap is measured
    // in the number's font, so the number and the spaces have to be measured as one string.
    EXPECT_NEAR(rightOf(*label), 190 - TextWidthMm(number->font, u"RE-24-0001  "_s), Tolerance);
    EXPECT_TRUE(label->font.style.testFlag(fsBold));

    // Supplier by firm, customer, dates and the bank.
    EXPECT_NEAR(textOp(u"Elektro Novák s.r.o."_s)->position.y(), 27.95, Tolerance);
    EXPECT_TRUE(textOp(u"Elektro Novák s.r.o."_s)->font.style.testFlag(fsItalic));
    EXPECT_NEAR(textOp(u"601 000 000"_s)->position.x(), 61, Tolerance);
    EXPECT_NEAR(textOp(u"Základní škola"_s)->position.x(), 107, Tolerance);
    EXPECT_NEAR(textOp(u"CZ12345678"_s)->position.x(), 141, Tolerance);
    EXPECT_NEAR(textOp(u"04.07.2024"_s)->position.y(), 59.4, Tolerance);
    EXPECT_NEAR(textOp(u"Fio banka, Praha"_s)->position.x(), 40, Tolerance);
    EXPECT_NEAR(centreOf(*textOp(u"240001"_s)), 84, Tolerance);
    EXPECT_NEAR(centreOf(*textOp(u"převodním příkazem"_s)), 168, Tolerance);
    // The subject on one line after its caption.
    EXPECT_NEAR(textOp(u"Základní škola, U Lípy 5"_s)->position.x(), 55, Tolerance);

    // Rows one slot below the table top; VAT and the grand total go into the summary box.
    EXPECT_NEAR(textOp(u"Revize elektrické instalace"_s)->position.y(), 79.25 + 4.9 + 0.9, Tolerance);
    EXPECT_NEAR(textOp(u"kód položky"_s)->position.y(), 79.25 + 1.3, Tolerance);
    EXPECT_FALSE(textOp(u" DPH"_s));
    EXPECT_FALSE(textOp(u"Celkem včetně DPH"_s));
    EXPECT_TRUE(textOp(u"Celkem bez DPH"_s));
    // The rows left out of the table are not lost: their rate and amounts come back here in the
    // box, 21 %, 210 and 1 210.
    EXPECT_NEAR(textOp(u"DPH 21 %"_s)->position.y(), 249, Tolerance);
    EXPECT_NEAR(centreOf(*textOp(u"210 Kč"_s)), 146, Tolerance);
    EXPECT_TRUE(textOp(u"1 210 Kč"_s)->font.style.testFlag(fsBold));
    EXPECT_NEAR(centreOf(*textOp(u"1 210 Kč"_s)), 170, Tolerance);
    // The total of 1210 written out in Czech as a single word between tildes.
    EXPECT_TRUE(textOp(u"~jedentisícdvěstědeset~"_s));
    EXPECT_TRUE(textOp(u"celkem k úhradě"_s));
    // The item frame holds 31 rows.
    const auto rects = canvas.ops(CanvasOp::Rectangle);
    // The height follows from 31 rows and the caption slot: 79.25 + 32 × 4.9 = 236.05.
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const CanvasOp &op) {
        return std::abs(op.rect.top() - 79.25) < Tolerance && std::abs(op.rect.bottom() - 236.05) < Tolerance;
    }));

    // Captions come only with a heading as the first printed row.
    document.rows[0].printed = false;
    // With the opening heading hidden, the first printed row is an item, so no captions may
    // appear.
    paint(5);
    EXPECT_FALSE(textOp(u"kód položky"_s));
}

TEST_F(PricingPainterTest, AnInvoiceWithoutAFirmNamesTheTechnicianAndMovesTheSymbolLabelAside)
{
    openJob(1, true, {});
    document.banka = u"Komerční banka, a.s., pobočka Praha 4 - Nusle"_s;
    paint(5);
    EXPECT_NEAR(textOp(u"Jan Novák"_s)->position.y(), 27.95, Tolerance);
    const auto symbolLabel = textOp(u"variabilní symbol:"_s);
    const double bankWidth = TextWidthMm(symbolLabel->font, document.banka + u"  "_s);
    // The label is normally centred on 84. The bank's name starts at 40 and ends after its width
    // and two spaces; e is how far that end reaches past the left edge of the centred label, and
    // the label is shifted right by this amount.
    const double e = 40 + bankWidth + TextWidthMm(symbolLabel->font, u"variabilní symbol:"_s) / 2 - 84;
    // Guards the test itself: if the bank's name were too short to collide with the label, the
    // check below would not exercise the shift.
    ASSERT_GE(e, 2);
    EXPECT_NEAR(centreOf(*symbolLabel), 84 + e, Tolerance);
    // The symbol under the label stays centred on 84 even when the label moves.
    EXPECT_NEAR(centreOf(*textOp(u"240001"_s)), 84, Tolerance);

    // Statement without a firm: the street moves up to row 2.
    paint(4);
    EXPECT_NEAR(textOp(u"Dlouhá 5"_s)->position.y(), 18.9 + 2 * 4.9, Tolerance);
}

TEST_F(PricingPainterTest, RegisterAndMachineSubjectsDifferBetweenStatementAndInvoice)
{
    // A register job with eight subject lines: five in the statement, all of them in the invoice.
    openJob(4);
    ASSERT_EQ(Globals.Job.CurrentJobType, u"s"_s);
    IniFile ini = settings();
    ini.WriteInteger(u"NazevObjektu"_s, u"PocRadku"_s, 8);
    for (int n = 1; n <= 8; ++n)
        ini.WriteString(u"NazevObjektu"_s, u"r%1"_s.arg(n), u"ř%1"_s.arg(n));
    paint(4);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(textOp(u"ř%1"_s.arg(n)).has_value(), n <= 5) << n;
    EXPECT_NEAR(textOp(u"ř1"_s)->position.x(), 82, Tolerance);
    paint(5);
    EXPECT_TRUE(textOp(u"ř1, ř2, ř3, ř4, ř5, ř6, ř7, ř8"_s));

    // A machine job with two priced machines: the statement names the equipment only, the
    // invoice lists the machine; empty values leave no ", , " behind.
    main.reset();
    // The first main window is gone before openJob() writes the tables again and opens a second
    // one for the machine job.
    FormMain = nullptr;
    openJob(3);
    ASSERT_EQ(Globals.Job.CurrentJobType, u"S"_s);
    IniFile machine = settings();
    machine.WriteString(u"Udaje"_s, u"NazevStroje"_s, u"Soustruh"_s);
    machine.WriteString(u"Udaje"_s, u"Typ"_s, u"SU 50"_s);
    machine.WriteString(u"Udaje"_s, u"VyrobniCislo"_s, u"1234"_s);
    machine.WriteString(u"Udaje"_s, u"RokVyroby"_s, u"1988"_s);
    // The quantity decides the wording: with 2 the statement prints a general phrase, with 1 the
    // data of the machine itself. The invoice is checked with 2 and still lists the machine.
    document.machineQuantity = 2;
    paint(4);
    const auto equipment = textOp(u"elektrické zařízení strojů"_s);
    ASSERT_TRUE(equipment);
    EXPECT_NEAR(centreOf(*equipment), 105, Tolerance);
    EXPECT_FALSE(textOp(u"Soustruh"_s));
    paint(5);
    EXPECT_TRUE(textOp(u"Soustruh, SU 50, 1234, 1988"_s));
    document.machineQuantity = 1;
    paint(4);
    EXPECT_NEAR(textOp(u"SU 50"_s)->position.y(), 18.9 + 2 * 4.9, Tolerance);
    // The year is expected in row 5, although just the serial number is set between it and the
    // type in row 2.
    EXPECT_NEAR(textOp(u"1988"_s)->position.y(), 18.9 + 5 * 4.9, Tolerance);
}

TEST_F(PricingPainterTest, ALongInvoiceSubjectTakesASecondLineCutAtItsSeparators)
{
    openJob(4);
    IniFile ini = settings();
    // One part contains a comma of its own, so the text has separators inside a part as well as
    // between parts.
    const QStringList parts = { u"Základní škola a mateřská škola"_s, u"budova A, pavilon B"_s,
        u"Náměstí Svobody 1234/56"_s, u"Praha 4 - Nusle"_s, u"tělocvična"_s };
    ini.WriteInteger(u"NazevObjektu"_s, u"PocRadku"_s, int(parts.size()));
    for (int n = 1; n <= parts.size(); ++n)
        ini.WriteString(u"NazevObjektu"_s, u"r%1"_s.arg(n), parts[n - 1]);
    paint(5);
    const auto subjectTexts = [&] {
        QStringList texts;
        for (const CanvasOp &op : canvas.ops(CanvasOp::Text)) {
            // The two heights are those of the first and second subject line. The limit of 50
            // leaves out the caption on the left, as the subject starts at 55.
            if (std::abs(op.position.y() - 70.5) < Tolerance || std::abs(op.position.y() - 74.2) < Tolerance) {
                if (op.position.x() > 50)
                    texts.append(op.text);
            }
        }
        return texts;
    }();
    ASSERT_EQ(subjectTexts.size(), 2) << subjectTexts.join(u" | "_s).toStdString();
    // Joining the two lines with a separator must give back the full subject: nothing is lost, and
    // the separator at the cut is neither doubled nor left hanging at a line's end.
    EXPECT_EQ(subjectTexts.join(u", "_s), parts.join(u", "_s));
    const auto first = textOp(subjectTexts[0]);
    EXPECT_LT(55 + TextWidthMm(first->font, first->text), 188);
    const auto rects = canvas.ops(CanvasOp::Rectangle);
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const CanvasOp &op) {
        return std::abs(op.rect.top() - 68.25) < Tolerance && std::abs(op.rect.bottom() - 79.35) < Tolerance;
    }));
}

TEST_F(PricingPainterTest, AJobWithoutAFromDateGetsAReportNumberWithoutItsYear)
{
    openJob(1, false);
    paint(4);
    // The document still holds RE-24-0001, so the text shows that the statement builds its number
    // from the job: without a start date the year is empty and the two hyphens meet.
    EXPECT_TRUE(textOp(u"PRACOVNÍ VÝKAZ - PŘEHLED PROVEDENÝCH VÝKONŮ RE--0001"_s));
}

// A statement of `items` priced items under headings every `headingEvery` items, ended by the
// sum row and the three summary rows of subtotal, VAT and grand total.
std::vector<PricingRow> longStatement(int items, int headingEvery = 0)
{
    std::vector<PricingRow> rows;
    for (int n = 1; n <= items; ++n) {
        // With headingEvery 25 and 100 items, headings come before items 1, 26, 51 and 76. The
        // value must be 0 for none or at least 2, since n % 1 is never 1.
        if (headingEvery > 0 && n % headingEvery == 1)
            rows.push_back(heading(u"H%1"_s.arg(n), u"Skupina %1"_s.arg(n)));
        rows.push_back(row(QString::number(n), u" položka %1"_s.arg(n), u"1"_s, u"ks"_s, u"10"_s, u"10"_s));
    }
    rows.push_back(heading({}, u"Výkony celkem"_s, QString::number(10 * items), u"X001"_s));
    rows.push_back(heading({}, u"Celkem bez DPH"_s, QString::number(10 * items), u"X005"_s));
    // Each item costs 10, so VAT is 21 × items / 10 in whole numbers: 120 items give 1200, VAT 252
    // and a total of 1452. Item counts in multiples of ten avoid rounding.
    rows.push_back(row({}, u" DPH"_s, u"21"_s, u"%"_s, u"0"_s, QString::number(21 * items / 10), u"X006"_s));
    rows.push_back(heading({}, u"Celkem včetně DPH"_s, QString::number(10 * items + 21 * items / 10), u"X007"_s));
    return rows;
}

TEST(PricingSheetsTest, RowsGoOnContinuationSheetsAndTheTotalsStayWithTheLastRows)
{
    struct Case
    {
        const char *name;
        int mode;
        int rows;
        std::vector<size_t> perSheet;
    };
    // The first sheet holds 34 statement rows (31 invoice rows) when it is the only one, 42 (39)
    // when it goes on; a continuation sheet 42 when it is the last and 51 when it goes on.
    const std::vector<Case> cases = {
        { "statement on one sheet", 4, StatementRowsPerPage, { 34 } },
        { "one row more", 4, StatementRowsPerPage + 1, { 34, 1 } },
        { "offer of 100 rows", 6, 100, { 42, 51, 7 } },
        { "statement that fills the first sheet", 4, 43, { 42, 1 } },
        { "invoice on one sheet (VAT and total in the box)", 5, InvoiceRowsPerPage + 2, { 31 } },
        { "invoice one row longer", 5, InvoiceRowsPerPage + 3, { 31, 1 } },
        { "invoice of 80 rows", 5, 82, { 39, 41 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PricingDocument d;
        for (int n = 0; n < c.rows; ++n)
            d.rows.push_back(row(QString::number(n), u" a"_s, u"1"_s, u"ks"_s, u"1"_s, u"1"_s));
        // A row that is not printed takes no place.
        d.rows.insert(d.rows.begin() + 3, row(u"x"_s, u" b"_s, u"0"_s, u"ks"_s, u"1"_s, u"0"_s, {}, false, false));
        // The sheets hold indexes into d.rows. The hidden row was inserted at index 3, so that
        // number must not turn up on a sheet.
        const std::vector<std::vector<int>> sheets = PricingSheets(d, c.mode);
        std::vector<size_t> sizes;
        std::vector<int> all;
        for (const std::vector<int> &sheet : sheets) {
            sizes.push_back(sheet.size());
            all.insert(all.end(), sheet.begin(), sheet.end());
        }
        EXPECT_EQ(sizes, c.perSheet);
        EXPECT_EQ(PricingSheetCount(d, c.mode), int(c.perSheet.size()));
        // Every printed row once, in order.
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
        // In a sorted list equal numbers stand side by side, so finding no equal neighbours means
        // that no row is printed twice.
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
        EXPECT_EQ(std::count(all.begin(), all.end(), 3), 0);
    }

    // A heading at the foot of a sheet that goes on moves over to the rows it heads.
    PricingDocument d;
    // Headings stand at indexes 0 and 41. A first sheet that goes on would hold indexes 0 to 41
    // and end with the second heading, so it stops at 40 and the heading opens the next sheet.
    d.rows = longStatement(60, 40);
    const std::vector<std::vector<int>> sheets = PricingSheets(d, 4);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_FALSE(d.rows[size_t(sheets[0].back())].heading);
    EXPECT_TRUE(d.rows[size_t(sheets[1].front())].heading);

    // Nothing printed: one empty sheet with the header and the footer.
    PricingDocument empty;
    EXPECT_EQ(PricingSheets(empty, 5), std::vector<std::vector<int>>({ {} }));
}

TEST_F(PricingPainterTest, ALongDocumentPrintsEveryRowOnceAndTheTotalsAfterTheLastRow)
{
    openJob(1);
    for (const int mode : { 4, 5, 6 }) {
        SCOPED_TRACE(mode);
        const bool invoice = mode == 5;
        document.rows = longStatement(100, 25);
        // The sum row is followed by three summary rows, so it is fourth from the end: index 104
        // of 108 rows.
        document.sumRowIndex = int(document.rows.size()) - 4;
        window = std::make_unique<TFormTisk>();
        window->SetPrintMode(mode);
        const int pages = window->PageCount;
        // The window has to take its count from the function registered in SetUp(). For the
        // statement 108 rows split into 42, 51 and 15; the invoice places 106 as 39, 51 and 16.
        ASSERT_EQ(pages, PricingSheetCount(document, mode));
        ASSERT_EQ(pages, 3);

        QStringList drawnRows;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            paint(mode, true, page);
            const bool last = page == pages;
            // Rows top down on the sheet, each within its table.
            std::vector<CanvasOp> rows;
            for (const CanvasOp &op : canvas.ops(CanvasOp::Text)) {
                // Table rows are told apart from other texts by their beginnings. Case matters:
                // "Celkem" matches the totals but not the caption "celkem bez DPH", and " DPH"
                // must match whole, so the box's "DPH 21 %" stays out.
                if (op.text.startsWith(u" položka"_s) || op.text.startsWith(u"Skupina"_s)
                    || op.text.startsWith(u"Celkem"_s) || op.text == u"Výkony celkem"_s || op.text == u" DPH"_s)
                    rows.push_back(op);
            }
            // Sorting by height makes the comparison follow what a reader sees, whatever the order
            // of drawing. A stable sort keeps texts at equal height in the order they were drawn.
            std::stable_sort(rows.begin(), rows.end(),
                [](const CanvasOp &a, const CanvasOp &b) { return a.position.y() < b.position.y(); });
            ASSERT_FALSE(rows.empty());
            for (const CanvasOp &op : rows)
                drawnRows.append(op.text);
            // The last sheet has to leave room for the summary and signatures, so its rows end
            // higher than on a sheet that goes on.
            EXPECT_LT(rows.back().position.y(), last ? 236 : 280);
            EXPECT_TRUE(textOp(u"strana %1/%2"_s.arg(page).arg(pages)));
            // The header once, the title and the captions on every continuation sheet.
            EXPECT_EQ(textOp(u"ODBĚRATEL"_s).has_value(), page == 1);
            EXPECT_TRUE(textOp(invoice ? u"FAKTURA - DAŇOVÝ DOKLAD"_s
                                       : (mode == 6 ? u"CENOVÁ NABÍDKA RE-24-0001"_s
                                                    : u"PRACOVNÍ VÝKAZ - PŘEHLED PROVEDENÝCH VÝKONŮ RE-24-0001"_s)));
            if (page > 1) {
                const auto captions = textOp(u"celkem bez DPH"_s);
                ASSERT_TRUE(captions);
                EXPECT_LT(captions->position.y(), rows.front().position.y());
            }
            // Signatures and, on the invoice, the summary with the total in words on the last
            // sheet alone, below its last row.
            const auto signature = textOp(invoice ? u"PODPIS"_s : u"odběratel"_s);
            EXPECT_EQ(signature.has_value(), last);
            EXPECT_EQ(textOp(u"celkem k úhradě"_s).has_value(), last && invoice);
            if (last) {
                EXPECT_GT(signature->position.y(), rows.back().position.y());
            }
        }
        // Every printed row exactly once and in the statement's order; the invoice leaves VAT and
        // the grand total to its summary box.
        QStringList expected;
        for (const PricingRow &r : document.rows) {
            if (r.printed)
                expected.append(r.popis);
        }
        if (invoice)
            expected = expected.mid(0, expected.size() - 2);
        EXPECT_EQ(drawnRows, expected);
    }
}

TEST_F(PricingPainterTest, ALongStatementPrintsToPdfOnAllItsSheets)
{
    if (!PdfToolsInstalled())
        GTEST_SKIP() << "poppler-utils are not installed";
    openJob(1);
    document.rows = longStatement(120, 30);
    // Headings every 30 items make 128 rows: 42 on the first sheet, 51 on the second and 35 on the
    // last, which gives the three pages expected below.
    document.sumRowIndex = int(document.rows.size()) - 4;
    window = std::make_unique<TFormTisk>();
    window->SetPrintMode(4);
    const int pages = window->PageCount;
    ASSERT_EQ(pages, 3);

    const QString pdf = programDir() + u"/vykaz.pdf"_s;
    window->SetPrinterName(u"PDF"_s);
    dialogs().expectFile(pdf);
    window->nxbTiskClick();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString info = CommandOutput(u"pdfinfo"_s, { pdf });
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +3\n"_s))) << info.toStdString();

    // The layout option keeps the texts of a row together and in page order, which the search for
    // ascending positions relies on; "-" sends the text to standard output.
    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    // Every item once, in order, and the totals after the last item.
    qsizetype at = 0;
    for (int n = 1; n <= 120; ++n) {
        // The number must be followed by a non-digit or the end, otherwise "položka 1" would also
        // match "položka 10" and "položka 100" and the count would be wrong.
        const QRegularExpression item(u"položka %1(\\D|$)"_s.arg(n));
        EXPECT_EQ(text.count(item), 1) << n;
        const QRegularExpressionMatch found = item.match(text, at);
        ASSERT_TRUE(found.hasMatch()) << n << "\n" << text.toStdString();
        // The next search starts behind this item, so an item out of order is not found and the
        // assertion stops the test.
        at = found.capturedEnd();
    }
    const qsizetype total = text.indexOf(u"Celkem včetně DPH"_s, at);
    // A missing total gives -1, which fails this check too. The amount and the signature are then
    // searched from the total onwards, which proves their order.
    EXPECT_GT(total, at) << text.toStdString();
    EXPECT_GT(text.indexOf(u"1 452 Kč"_s, total), total);
    EXPECT_GT(text.indexOf(u"odběratel"_s, total), total);
    // pdftotext ends each page with a form feed, so the split can leave an extra empty piece after
    // the last page; hence at least three and not exactly three.
    const QStringList sheets = text.split(u'\f');
    ASSERT_GE(sheets.size(), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(sheets[page - 1].contains(u"strana %1/3"_s.arg(page))) << page;
    // The customer's signature caption belongs to the last sheet, so the first two must be without
    // it.
    EXPECT_FALSE(sheets[0].contains(u"odběratel"_s));
    EXPECT_FALSE(sheets[1].contains(u"odběratel"_s));
}
