/*
 * Deals the rows of a priced job out to sheets and paints one sheet of a work statement, an
 * invoice or a price offer, chosen by the window's print mode. PricingSheets returns the printed
 * rows of each sheet as indices into document.rows, and a Painter made for a single page picks its
 * sheet from them. The table is painted before the footer, because the statement's footer moves
 * with the last row drawn. rowsOnSheet and itemTable rely on the same position constants, so a
 * change to the layout has to fit both.
 */
#include "printouts/PricingPainter.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PrintedJob.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "printouts/TitleBlock.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString CourierNew = u"Courier New"_s;
const QString CrLf = u"\r\n"_s;
const QString ListSeparator = u", "_s;

enum class Document { Statement, Invoice, Offer };

// Mode 4 and any mode other than 5 and 6 count as the statement.
Document documentOfMode(int printMode)
{
    switch (printMode) {
    case 5:
        return Document::Invoice;
    case 6:
        return Document::Offer;
    default:
        return Document::Statement;
    }
}

QString jobTitle(Document document)
{
    switch (document) {
    case Document::Invoice:
        return u"xw Tessora - Faktura"_s;
    case Document::Offer:
        return u"xw Tessora - Nabídka"_s;
    case Document::Statement:
        break;
    }
    return u"xw Tessora - Výkaz"_s;
}

// ---- The job, its customer and its technician ---------------------------------------------------

// The fields of the printed job's records; a record that is not there gives empty texts.
class JobRecords
{
public:
    JobRecords() : m_job(PrintedJobRow()), m_technician(PrintedJobTechnician()) { }

    // The technician and the job are fetched once in the constructor, while each customer field is
    // a new lookup by the job's CisloOdberatele.
    QString technician(const QString &field) const { return m_technician ? m_technician->text(field) : QString(); }
    QString customer(const QString &field) const
    {
        if (!m_job || !FormMain || !FormMain->cdsOdber)
            return {};
        return LookupFieldText(
            *FormMain->cdsOdber, u"CisloOdberatele"_s, { m_job->integer(u"CisloOdberatele"_s) }, field);
    }

private:
    std::optional<RowView> m_job;
    std::optional<RowView> m_technician;
};

QString townLine(const QString &postCode, const QString &town)
{
    // The trim removes the two joining spaces when there is no post code: "602 00" and "Brno" give
    // "602 00  Brno", an empty code gives "Brno".
    return TrimLeadingSpaces(postCode + u"  "_s + town);
}

// Zprava/Cislo, or the default number.
QString reportNumber(const IniFile &settings)
{
    const QString stored = TrimBothSpaces(ReadIniText(settings, JobSettingsSection::Zprava, u"Cislo"_s));
    if (!stored.isEmpty())
        return stored;
    // A number stored as spaces only was trimmed to nothing above, so it also ends up here.
    const JobContext &job = Globals.Job;
    return PricingDefaultNumber(job.CurrentJobType, job.CurrentJobNumber, PrintedJobDoneFrom());
}

// ---- What the job settings file says about the subject ------------------------------------------

const QStringList &machineKeys()
{
    // The order matters: it is the order of the five rows on the statement and of the
    // comma-separated list on the invoice.
    static const QStringList keys = { u"NazevStroje"_s, u"Typ"_s, u"Vyrobce"_s, u"VyrobniCislo"_s, u"RokVyroby"_s };
    return keys;
}

QStringList wrappedSubject(const IniFile &settings)
{
    const QString text = ReadIniText(settings, JobSettingsSection::PredmetTessora, u"Text"_s);
    return WrapText(text, 5, wkCourierNew, 8, 290);
}

QStringList machineValues(const IniFile &settings)
{
    QStringList values;
    for (const QString &key : machineKeys())
        values.append(ReadIniText(settings, JobSettingsSection::Udaje, key));
    return values;
}

QStringList registerSubjectLines(const IniFile &settings)
{
    const QString section = u"NazevObjektu"_s;
    // A missing or negative count becomes 0 and gives no lines. The count has no upper limit here;
    // the statement cuts the list to its five rows, the invoice joins all of it.
    const int count = std::max(0, settings.ReadInteger(section, u"PocRadku"_s, 0));
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines.append(settings.ReadString(section, u"r%1"_s.arg(n), {}));
    return lines;
}

// ---- Drawing helpers ----------------------------------------------------------------------------

class Painter
{
public:
    // The members are initialised in the order of their declaration, and kind, sheets and sheet
    // each build on the one before, so that order must stay. The page is clamped to the sheets
    // there are: with three sheets page 0 paints the first and page 9 the third. PricingSheets
    // returns at least one sheet, which keeps the upper bound from going below 0.
    Painter(TFormTisk &window, const PricingDocument &document, int page, bool printing)
        : window(window), canvas(window.canvas()), document(document), printing(printing),
          kind(documentOfMode(window.PrintMode)), sheets(PricingSheets(document, window.PrintMode)),
          sheet(std::clamp(page - 1, 0, int(sheets.size()) - 1))
    {
    }

    void paint();

private:
    // The style falls back to plain when it is left out, so bold or italic from an earlier text
    // does not carry over. The colour is not touched; paint() sets it once for the sheet.
    void font(const QString &face, double size, FontStyles style = {})
    {
        canvas.setFontName(face);
        canvas.setFontSize(size);
        canvas.setFontStyle(style);
    }
    void fill(double x1, double y1, double x2, double y2)
    {
        canvas.setBrush({ window.PaleShadeColor, BrushStyle::Solid });
        canvas.fillRect(x1, y1, x2, y2);
        // The brush is cleared again so that what is drawn next over the band does not fill its
        // own background.
        canvas.setBrushStyle(BrushStyle::Clear);
    }
    void frame(double x1, double y1, double x2, double y2)
    {
        canvas.setPen({ Qt::black, 0.3, PenStyle::Solid });
        canvas.setBrushStyle(BrushStyle::Clear);
        canvas.drawRectangle(x1, y1, x2, y2);
    }
    void rule(double x1, double x2, double y, double width, PenStyle style)
    {
        canvas.setPen({ Qt::black, width, style });
        canvas.drawLine(x1, y, x2, y);
    }

    bool lastSheet() const { return sheet == int(sheets.size()) - 1; }

    void statementHeader(const IniFile &settings, const JobRecords &records);
    void statementTitle(const IniFile &settings, double y);
    void statementSubject(const IniFile &settings);
    void invoiceTitle();
    void invoiceHeader(const JobRecords &records);
    void invoiceSubject(const IniFile &settings);
    void itemTable();
    void continuationCaptions(double top);
    void columnCaptions(double top);
    void itemRow(const PricingRow &row, double top);
    void sheetNumber();
    void statementFooter();
    void invoiceFooter();

    TFormTisk &window;
    Canvas &canvas;
    // Held by reference: the document must outlive the painter.
    const PricingDocument &document;
    const bool printing;
    const Document kind;
    const std::vector<std::vector<int>> sheets;
    const int sheet; // from 0
    // Top of the last row drawn by itemTable, empty when the sheet has no rows; statementFooter
    // reads it.
    std::optional<double> m_lastRowTop;
};

// Shared by the statement's header rows and the item tables, so changing it moves both and also
// changes how many rows a sheet takes.
constexpr double RowPitch = 4.9;
constexpr double RowTextOffset = 0.9;
constexpr double StatementHeaderTop = 18;
// Comes to 71.9, below the header, whose last line is at 18 + 6 * 4.9 = 47.4, and below the title
// at 58.1.
constexpr double StatementTableTop = 57.2 + 3 * RowPitch;
constexpr double InvoiceTableTop = 64.55 + 3 * RowPitch;
// A continuation sheet has the document's title on top and its column captions in the first row.
constexpr double ContinuationTitleTop = 13.4;
constexpr double ContinuationTableTop = 24.5;
// Where the rows of a sheet must end: above the signature area or the summary box on the last
// sheet, above the sheet number on the others.
constexpr double StatementRowsBottom = StatementTableTop + StatementRowsPerPage * RowPitch;
// The extra row is the one the column captions take at the top of the invoice table.
constexpr double InvoiceRowsBottom = InvoiceTableTop + (InvoiceRowsPerPage + 1) * RowPitch;
constexpr double ContinuedRowsBottom = 280;
constexpr double SheetNumberTop = 285;

double statementHeaderRow(int k)
{
    // Row 0 is the column's caption at 18.9; rows 1 to 5 hold the data, from 23.8 to 43.4.
    return StatementHeaderTop + RowTextOffset + k * RowPitch;
}

void Painter::paint()
{
    window.SetJobTitle(jobTitle(kind));
    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    canvas.setBrush({ Qt::white, BrushStyle::Solid });
    // The white sheet with its outline is drawn only when not printing, and first, since it would
    // cover anything painted before it.
    if (!printing)
        canvas.drawRectangle(0, 0, 210, 297);
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFontColor(Qt::black);

    if (sheet == 0) {
        const JobRecords records;
        // The settings file is read for the header alone; its folder is made when missing.
        const IniFile settings(EnsureFolderFor(CurrentJobInitFile()));
        if (kind == Document::Invoice) {
            invoiceHeader(records);
            invoiceSubject(settings);
        } else {
            statementHeader(settings, records);
        }
    } else if (kind == Document::Invoice) {
        invoiceTitle();
    } else {
        // The settings are read again on a continuation sheet because the title carries the report
        // number; the invoice takes its number from the document and needs no file here.
        statementTitle(IniFile(EnsureFolderFor(CurrentJobInitFile())), ContinuationTitleTop);
    }
    itemTable();
    if (lastSheet()) {
        if (kind == Document::Invoice)
            invoiceFooter();
        else
            statementFooter();
    }
    sheetNumber();
}

// "strana 2/3" at the foot of every sheet of a document that takes more than one.
void Painter::sheetNumber()
{
    if (sheets.size() < 2)
        return;
    font(ArialCE, 8);
    canvas.DrawTextCentered(u"strana %1/%2"_s.arg(sheet + 1).arg(sheets.size()), 105, SheetNumberTop);
}

// ---- Statement and offer ------------------------------------------------------------------------

void Painter::statementHeader(const IniFile &settings, const JobRecords &records)
{
    font(ArialCE, 8);
    const double columns[3][2] = { { 20, 70 }, { 80, 130 }, { 140, 190 } };
    for (const auto &column : columns)
        fill(column[0], 18, column[1], 22.9);
    for (int i = 0; i <= 6; ++i) {
        // Solid lines enclose the caption row and close the column at the bottom; the four between
        // the data rows are dotted.
        const PenStyle style = (i <= 1 || i == 6) ? PenStyle::Solid : PenStyle::Dot;
        for (const auto &column : columns)
            rule(column[0], column[1], StatementHeaderTop + i * RowPitch, 0.03, style);
    }
    font(ArialCE, 8, fsBold);
    canvas.DrawTextCentered(u"DODAVATEL"_s, 45, statementHeaderRow(0));
    canvas.DrawTextCentered(u"PŘEDMĚT TESSORA"_s, 105, statementHeaderRow(0));
    canvas.DrawTextCentered(u"ODBĚRATEL"_s, 165, statementHeaderRow(0));

    font(ArialCE, 8);
    QStringList supplier = { records.technician(u"Jmeno"_s) };
    // With a firm the supplier takes rows 1 to 4, without one the address moves up by a row. Row 5
    // stays free either way for the registration number below.
    if (const QString firm = records.technician(u"Firma"_s); !firm.isEmpty())
        supplier.append(firm);
    supplier.append(records.technician(u"Ulice"_s));
    supplier.append(townLine(records.technician(u"PSC"_s), records.technician(u"Mesto"_s)));
    for (int k = 1; k <= supplier.size(); ++k)
        canvas.DrawTextAt(supplier[k - 1], 22, statementHeaderRow(k));
    canvas.DrawTextAt(u"Ev.č. "_s + records.technician(u"EvidencniCislo"_s), 22, statementHeaderRow(5));

    statementSubject(settings);

    font(ArialCE, 8);
    const QStringList customer = { records.customer(u"Firma"_s), records.customer(u"Ulice"_s),
        townLine(records.customer(u"PSC"_s), records.customer(u"Mesto"_s)), u"IČO: "_s + records.customer(u"ICO"_s),
        u"DIČ: "_s + records.customer(u"DIC"_s) };
    for (int k = 1; k <= customer.size(); ++k)
        canvas.DrawTextAt(customer[k - 1], 142, statementHeaderRow(k));

    statementTitle(settings, 58.1);
}

void Painter::statementTitle(const IniFile &settings, double y)
{
    QString title = kind == Document::Offer ? u"CENOVÁ NABÍDKA"_s : u"PRACOVNÍ VÝKAZ - PŘEHLED PROVEDENÝCH VÝKONŮ"_s;
    if (const QString number = reportNumber(settings); !number.isEmpty())
        title += u' ' + number;
    font(CourierNew, 17, fsBold);
    canvas.DrawTextCentered(title, 105, y);
}

void Painter::statementSubject(const IniFile &settings)
{
    font(ArialCE, 8);
    const QString type = Globals.Job.CurrentJobType;
    if (type == u"S"_s) {
        // Any quantity other than 1, including 0, prints the general wording, as the settings hold
        // the data of one machine only.
        if (document.machineQuantity != 1) {
            canvas.DrawTextCentered(u"elektrické zařízení strojů"_s, 105, statementHeaderRow(1));
            return;
        }
        const QStringList values = machineValues(settings);
        // An empty value still takes its row, so each item keeps its place in the column.
        for (int k = 1; k <= values.size(); ++k)
            canvas.DrawTextAt(values[k - 1], 82, statementHeaderRow(k));
        return;
    }
    const QStringList lines = IsRegisterType(type) ? registerSubjectLines(settings) : wrappedSubject(settings);
    // The column has five data rows, so further lines are dropped. The width 48 reaches from 82 to
    // the column's right edge at 130.
    for (int k = 1; k <= std::min<qsizetype>(5, lines.size()); ++k)
        canvas.DrawTextShrunk(lines[k - 1], 82, statementHeaderRow(k), 48);
}

void Painter::statementFooter()
{
    window.DrawStamp(34, 243, 50);
    // The sentence stays at 240 unless the table comes too close: a last row at 200 leaves it
    // there, a last row at 235 pushes it to 244.8. A sheet without rows also uses 240.
    const double y = m_lastRowTop ? std::max(*m_lastRowTop + 2 * RowPitch, 240.0) : 240.0;
    font(ArialCE, 8);
    // The offer has the same signature area but no confirmation of work done.
    if (kind == Document::Statement) {
        canvas.DrawTextCentered(u"Odběratel potvrzuje správnost účtovaného rozsahu provedených prací, které jsou "
                                u"uvedeny v tomto výkaze a převzetí zpráv(y) o revizi."_s,
            105, y);
    }
    for (const auto &[x1, x2] : { std::pair { 20.0, 80.0 }, { 90.0, 120.0 }, { 130.0, 190.0 } })
        rule(x1, x2, 277, 0.1, PenStyle::Dot);
    font(ArialCE, 9);
    canvas.DrawTextCentered(FormatDateTime(u"d. m. yyyy"_s, Today()), 105, 273.0);
    canvas.DrawTextCentered(u"dodavatel"_s, 50, 277.9);
    canvas.DrawTextCentered(u"datum"_s, 105, 277.9);
    canvas.DrawTextCentered(u"odběratel"_s, 160, 277.9);
}

// ---- Invoice ------------------------------------------------------------------------------------

void Painter::invoiceTitle()
{
    font(ArialCE, 16, fsBold);
    canvas.DrawTextAt(u"FAKTURA - DAŇOVÝ DOKLAD"_s, 20, 13.4);
    font(ArialCE, 8);
    canvas.DrawTextRight(TrimTrailingSpaces(document.cisFa), 190, 15.4);
    // Measured while the plain font of the number is still set; the bold font chosen next would
    // give another width. The two added spaces are the gap between label and number.
    const double numberWidth = canvas.TextWidth(document.cisFa + u"  "_s);
    font(ArialCE, 8, fsBold);
    canvas.DrawTextRight(u"FAKTURA ČÍSLO: "_s, 190 - numberWidth, 15.4);
}

void Painter::invoiceHeader(const JobRecords &records)
{
    invoiceTitle();

    fill(20, 22, 101, 26.5);
    fill(105, 22, 190, 26.5);
    fill(20, 69.7, 190, 74.2);
    frame(20, 22, 101, 64.55);
    frame(105, 22, 190, 46.05);
    frame(105, 49.75, 190, 64.55);

    // Each of the two helpers sets its own font, so labels and values can be mixed in any order
    // below.
    const auto label = [this](const QString &text, double x, double y) {
        font(ArialCE, 8, fsBold);
        canvas.DrawTextAt(text, x, y);
    };
    const auto value = [this](const QString &text, double x, double y) {
        font(ArialCE, 8, fsItalic);
        canvas.DrawTextAt(text, x, y);
    };
    label(u"DODAVATEL"_s, 22, 22.8);
    label(u"ODBĚRATEL"_s, 107, 22.8);

    const QString firm = records.technician(u"Firma"_s);
    // The invoice names the firm or, when there is none, the technician; the statement prints
    // both.
    value(firm.isEmpty() ? records.technician(u"Jmeno"_s) : firm, 22, 27.95);
    value(records.technician(u"Ulice"_s), 22, 31.65);
    value(townLine(records.technician(u"PSC"_s), records.technician(u"Mesto"_s)), 22, 35.35);
    label(u"IČO:"_s, 22, 40.9);
    value(records.technician(u"ICO"_s), 29, 40.9);
    label(u"Tel.:"_s, 52, 40.9);
    value(records.technician(u"Telefon"_s), 61, 40.9);
    label(u"DIČ:"_s, 22, 44.6);
    value(records.technician(u"DIC"_s), 29, 44.6);
    label(u"Mail:"_s, 52, 44.6);
    value(records.technician(u"EMail"_s), 61, 44.6);
    label(u"Bankovní spojení:"_s, 22, 50.15);
    value(u"banka, sídlo:"_s, 22, 53.7);
    value(document.banka, 40, 53.7);
    value(u"číslo účtu:"_s, 22, 59.4);
    value(document.ucet, 40, 59.4);

    // The label of the variable symbol moves right when a long bank name would run into it.
    font(ArialCE, 8, fsItalic);
    const QString symbolLabel = u"variabilní symbol:"_s;
    // The label is centred on 84, so e is how far the bank name, with two spaces after it, passes
    // the label's left edge. A name 30 wide and a label 22 wide give 40 + 30 + 11 - 84 = -3 and no
    // move; a name 40 wide gives 7 and moves the centre to 91. An overlap below 2 is left alone,
    // and the symbol itself stays at 84.
    const double e = 40 + canvas.TextWidth(document.banka + u"  "_s) + canvas.TextWidth(symbolLabel) / 2 - 84;
    canvas.DrawTextCentered(symbolLabel, 84 + (e >= 2 ? e : 0), 53.7);
    canvas.DrawTextCentered(document.vs, 84, 59.4);

    value(records.customer(u"Firma"_s), 107, 27.95);
    value(records.customer(u"Ulice"_s), 107, 31.65);
    value(townLine(records.customer(u"PSC"_s), records.customer(u"Mesto"_s)), 107, 35.35);
    label(u"IČO:"_s, 107, 40.9);
    value(records.customer(u"ICO"_s), 114, 40.9);
    label(u"DIČ:"_s, 134, 40.9);
    value(records.customer(u"DIC"_s), 141, 40.9);

    label(u"Datum vystavení:"_s, 107, 52.0);
    value(document.vyst, 134, 52.0);
    label(u"Datum usk.zs.pl:"_s, 107, 55.7);
    value(document.usk, 134, 55.7);
    label(u"Datum splatnosti:"_s, 107, 59.4);
    value(document.spl, 134, 59.4);
    font(ArialCE, 8, fsBold);
    canvas.DrawTextCentered(u"Forma úhrady:"_s, 168, 55.7);
    font(ArialCE, 8, fsItalic);
    canvas.DrawTextCentered(document.forma, 168, 59.4);

    label(u"PŘEDMĚT TESSORA:"_s, 22, 70.5);
}

void Painter::invoiceSubject(const IniFile &settings)
{
    const QString type = Globals.Job.CurrentJobType;
    QString text;
    if (type == u"S"_s) {
        for (const QString &value : machineValues(settings))
            text += value + ListSeparator;
    } else if (IsRegisterType(type)) {
        for (const QString &line : registerSubjectLines(settings))
            text += line + ListSeparator;
    } else {
        for (const QString &line : wrappedSubject(settings))
            text += TrimBothSpaces(line) + ListSeparator;
    }
    // An empty entry leaves two separators in a row: "A", "", "B" gives "A, , B, ", which becomes
    // "A, B, ". The chop then takes off the separator at the end.
    text = ReplaceText(text, u", , "_s, ListSeparator);
    if (!text.isEmpty())
        text.chop(2);

    // The subject takes a second line when it would reach x 188, cut at its last separators.
    font(ArialCE, 8);
    QString first = text;
    QString second;
    // Each pass moves the last entry, with the separator before it, to the front of the second
    // line: "A, B, C" becomes "A, B" and ", C", then "A" and ", B, C". The separator left in front
    // is removed after the loop. An entry without a separator cannot be split and stays on the
    // first line even when it is too wide.
    while (55 + canvas.TextWidth(first) >= 188 && first.contains(ListSeparator)) {
        const int cut = LastPos(ListSeparator, first) - 1;
        second = first.mid(cut) + second;
        first = first.left(cut);
    }
    if (second.startsWith(ListSeparator))
        second = second.mid(ListSeparator.size());

    // The second line is 3.7 below the first, and the frame grows by the same amount, to just
    // about the top of the item table at 79.25.
    frame(20, 68.25, 190, second.isEmpty() ? 75.65 : 79.35);
    canvas.DrawTextAt(first, 55, 70.5);
    if (!second.isEmpty()) {
        const double width = canvas.TextWidth(second);
        // 133 is the room from 55 to 188. A wider line ends at 188 and starts further left
        // instead: one 150 wide starts at 38.
        canvas.DrawTextAt(second, width > 133 ? 188 - width : 55, 74.2);
    }
}

void Painter::invoiceFooter()
{
    window.DrawStamp(60.5, 244.5, 28);
    fill(20, 240, 101, 244.5);
    fill(105, 240, 190, 244.5);
    fill(20, 272.5, 101, 277);
    fill(105, 272.5, 190, 277);
    frame(20, 240, 101, 277);
    frame(105, 240, 190, 277);

    font(ArialCE, 8, fsBold);
    canvas.DrawTextAt(u"DODAVATEL"_s, 22, 240.8);
    canvas.DrawTextAt(u"SOUHRN"_s, 107, 240.8);
    canvas.DrawTextCentered(u"PODPIS"_s, 60.5, 272.9);

    // The statement ends with the subtotal, the VAT row and the grand total.
    const int count = int(document.rows.size());
    // Counts from the end: 1 is the grand total, 2 the VAT row, 3 the subtotal. A document with
    // fewer rows gives a null pointer, which the callers turn into 0 or an empty text.
    const auto rowAt = [&](int fromEnd) -> const PricingRow * {
        const int index = count - fromEnd;
        return index >= 0 ? &document.rows[size_t(index)] : nullptr;
    };
    const auto amountOf = [&](int fromEnd) -> qint64 {
        const PricingRow *row = rowAt(fromEnd);
        // An amount that is not a whole number counts as 0 in the summary.
        return row ? TryStrToInt(row->kc).value_or(0) : 0;
    };
    const auto crowns = [](qint64 amount) { return FormatFloat(u"# ##0"_s, double(amount)) + u" Kč"_s; };
    const PricingRow *vatRow = rowAt(2);
    canvas.DrawTextCentered(u"ZÁKLAD"_s, 124, 249);
    // The quantity of the VAT row is the rate in per cent.
    canvas.DrawTextCentered(u"DPH "_s + (vatRow ? vatRow->mn : QString()) + u" %"_s, 146, 249);
    canvas.DrawTextCentered(u"VČETNĚ DPH"_s, 170, 249);
    font(ArialCE, 8);
    canvas.DrawTextCentered(crowns(amountOf(3)), 124, 253.1);
    canvas.DrawTextCentered(crowns(amountOf(2)), 146, 253.1);
    font(ArialCE, 8, fsBold);
    canvas.DrawTextCentered(crowns(amountOf(1)), 170, 253.1);
    canvas.DrawTextCentered(u"celkem k úhradě"_s, 146, 261);
    font(ArialCE, 8);
    canvas.DrawTextCentered(u"~"_s + NumberInWords(amountOf(1)) + u"~"_s, 146, 265.1);
}

// ---- The item table -----------------------------------------------------------------------------

void Painter::columnCaptions(double top)
{
    font(ArialCE, 6);
    const double y = top + 1.3;
    // On a statement or offer the captions mostly share a row with a heading, whose code and text
    // stand at 22 and 37, so only the invoice gets captions there.
    if (kind == Document::Invoice) {
        canvas.DrawTextAt(u"kód položky"_s, 22, y);
        canvas.DrawTextAt(u"popis výkonu"_s, 37, y);
    }
    canvas.DrawTextCentered(u"množství"_s, 135, y);
    canvas.DrawTextCentered(u"jednotka"_s, 148, y);
    canvas.DrawTextRight(u"cena/1"_s, 168, y);
    canvas.DrawTextRight(u"celkem bez DPH"_s, 188, y);
}

void Painter::itemRow(const PricingRow &row, double top)
{
    font(ArialCE, 8, row.heading ? FontStyles(fsBold) : FontStyles());
    const double y = top + RowTextOffset;
    canvas.DrawTextAt(row.kod, 22, y);
    canvas.DrawTextAt(row.popis, 37, y);
    canvas.DrawTextCentered(FormatStatementQuantity(row.mn, row.kodMn), 135, y);
    canvas.DrawTextCentered(row.jedn, 148, y);
    // The unit price is passed without a quantity code, so a price of 0 is left blank even in a
    // row whose total of 0 is printed.
    canvas.DrawTextRight(FormatStatementAmount(row.kc1, {}), 168, y);
    canvas.DrawTextRight(FormatStatementAmount(row.kc, row.kodMn), 188, y);
}

// The first row of a continuation sheet: the column captions over the rows that follow.
void Painter::continuationCaptions(double top)
{
    // The invoice gets no band or lines here, because its whole table is framed at the end of
    // itemTable.
    if (kind != Document::Invoice) {
        fill(20, top, 190, top + RowPitch);
        rule(20, 190, top, 0.1, PenStyle::Solid);
        rule(20, 190, top + RowPitch, 0.1, PenStyle::Solid);
    }
    columnCaptions(top);
}

void Painter::itemTable()
{
    const bool invoice = kind == Document::Invoice;
    const bool continuation = sheet > 0;
    const double tableTop = continuation ? ContinuationTableTop : (invoice ? InvoiceTableTop : StatementTableTop);
    // The invoice leaves its first row to the column captions, as every continuation sheet does.
    const int firstSlot = invoice || continuation ? 1 : 0;

    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    if (continuation)
        continuationCaptions(tableTop);
    int slot = firstSlot;
    for (const int i : sheets[size_t(sheet)]) {
        const PricingRow &row = document.rows[size_t(i)];
        const double top = tableTop + slot * RowPitch;
        const double bottom = top + RowPitch;
        // The band goes down before itemRow writes the texts, which it would otherwise cover. On a
        // statement or offer, headings from sumRowIndex on have the band and lines but no column
        // captions.
        if (row.heading) {
            fill(20, top, 190, bottom);
            if (!invoice) {
                rule(20, 190, top, 0.1, PenStyle::Solid);
                rule(20, 190, bottom, 0.1, PenStyle::Solid);
                // Right below the captions of a continuation sheet they would only repeat.
                if (i < document.sumRowIndex && !(continuation && slot == firstSlot))
                    columnCaptions(top);
            } else if (!continuation && slot == firstSlot) {
                // One row up is the slot kept free at the top of the invoice table.
                columnCaptions(top - RowPitch);
            }
        } else if (!invoice) {
            rule(20, 190, bottom, 0.1, PenStyle::Dot);
        }
        itemRow(row, top);
        m_lastRowTop = top;
        ++slot;
    }
    if (invoice) {
        const double framed = lastSheet() ? InvoiceRowsBottom : ContinuedRowsBottom;
        // The frame spans whole rows and does not depend on how many are filled. A first invoice
        // sheet that others follow has (280 - 79.25) / 4.9 = 40.97, so 40 rows: the captions and
        // the 39 items rowsOnSheet allows. The small addition keeps an exact quotient from being
        // cut to one row less by floating-point error.
        const int framedRows = int((framed - tableTop) / RowPitch + 1e-6);
        frame(20, tableTop, 190, tableTop + framedRows * RowPitch);
    }
}

// How many rows a sheet holds: the first sheet below its header, a continuation sheet below its
// caption row; the last sheet above the signatures or the summary box.
int rowsOnSheet(Document kind, bool first, bool last)
{
    const bool invoice = kind == Document::Invoice;
    double top = ContinuationTableTop + RowPitch;
    if (first)
        top = invoice ? InvoiceTableTop + RowPitch : StatementTableTop;
    double bottom = ContinuedRowsBottom;
    if (last)
        bottom = invoice ? InvoiceRowsBottom : StatementRowsBottom;
    return int((bottom - top) / RowPitch + 1e-6);
}

} // namespace

QString FormatStatementQuantity(const QString &quantity, const QString &quantityCode)
{
    // Zero is left blank except under the code X006. The comparison is by text, so only exactly
    // "0" is hidden.
    if (quantity == u"0"_s && quantityCode != u"X006"_s)
        return {};
    return quantity;
}

QString FormatStatementAmount(const QString &amount, const QString &quantityCode)
{
    if (amount == u"0"_s && quantityCode != u"X006"_s)
        return {};
    const auto value = TryStrToInt(amount);
    // Text that is not a whole number, such as "12,5", is returned unchanged and without the
    // currency.
    if (!value)
        return amount;
    return FormatFloat(u"# ##0"_s, double(*value)) + u" Kč"_s;
}

std::vector<std::vector<int>> PricingSheets(const PricingDocument &document, int printMode)
{
    const Document kind = documentOfMode(printMode);
    // The invoice puts VAT and the grand total into its summary box.
    const int end = kind == Document::Invoice ? int(document.rows.size()) - 2 : int(document.rows.size());
    std::vector<int> printed;
    for (int i = 0; i < end; ++i) {
        if (document.rows[size_t(i)].printed)
            printed.push_back(i);
    }

    std::vector<std::vector<int>> sheets;
    size_t next = 0;
    for (;;) {
        const bool first = sheets.empty();
        const size_t left = printed.size() - next;
        // The rest must fit above the footer to end the document here. Nothing left also fits, so
        // the result has at least one sheet, as Painter expects.
        if (left <= size_t(rowsOnSheet(kind, first, true))) {
            sheets.emplace_back(printed.begin() + qsizetype(next), printed.end());
            return sheets;
        }
        // At least one row is held back for the next sheet, so the footer does not land on a sheet
        // without items. If 51 rows are left and a continuation sheet could hold them only without
        // the footer, 50 are taken and one goes over.
        size_t taken = std::min(size_t(rowsOnSheet(kind, first, false)), left - 1);
        // A heading goes over to the sheet of the rows it heads.
        while (taken > 1 && document.rows[size_t(printed[next + taken - 1])].heading)
            --taken;
        sheets.emplace_back(printed.begin() + qsizetype(next), printed.begin() + qsizetype(next + taken));
        next += taken;
    }
}

int PricingSheetCount(const PricingDocument &document, int printMode)
{
    return int(PricingSheets(document, printMode).size());
}

void PaintPricingDocument(TFormTisk &window, const PricingDocument &document, int page, bool printing)
{
    // The painter lives for this call only, so the document may be a temporary of the caller.
    Painter(window, document, page, printing).paint();
}

void RegisterPricingPainters()
{
    for (const int mode : { 4, 5, 6 }) {
        // The document is built anew from the open windows for each painted page and for the
        // count, so the two agree only while those windows stay unchanged. The count uses the mode
        // captured here, whereas Painter reads PrintMode from the window; both have to be the same
        // mode.
        RegisterPrintPainter(
            mode,
            [](TFormTisk &window, int page, bool printing) {
                PaintPricingDocument(window, PricingDocumentOfOpenWindows(), page, printing);
            },
            [mode](const TFormTisk &) { return PricingSheetCount(PricingDocumentOfOpenWindows(), mode); });
    }
}
