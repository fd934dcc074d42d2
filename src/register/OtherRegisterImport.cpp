/*
 * Turns the sheet of an inspection export into rooms, items and measurements of the register.
 * ReadWtExport fills an OtherExportSheet, which works out the column positions once; the later
 * steps read cells through it. ListWtReports groups the sheet rows by report number, RowsOfReports
 * turns the picked reports back into row numbers, and CheckWtRow judges a row without touching a
 * table. ImportWtRows takes only the sheet and row numbers, so it repeats the check for each row
 * before OtherRowsImport writes the item and then its measurement. The current row kept in that
 * class is the state its helpers share.
 */
#include "register/OtherRegisterImport.h"

#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Numbers.h"
#include "register/Intervals.h"
#include "register/RegisterImportRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

const std::array<QString, OtherColumnCount> &OtherColumnNames()
{
    // The position in this list is the numeric value of the OtherColumn entry, so both must change
    // together. A name left out would still compile: the array would end in an empty string, which
    // is never located and so counts as missing.
    static const std::array<QString, OtherColumnCount> names = { u"cis_zpr"_s, u"prac_nazev"_s, u"dat_zac"_s,
        u"dat_kon"_s, u"dat_zprac"_s, u"termin"_s, u"dat_priste"_s, u"provozovatel_1"_s, u"provozovatel_2"_s,
        u"provozovatel_3"_s, u"umisteni"_s, u"revtech"_s, u"merici_pristroj"_s, u"norma"_s, u"skupina"_s,
        u"trida_clanek"_s, u"naradi"_s, u"evid_cis_1"_s, u"evid_cis_2"_s, u"car_kod"_s, u"trida"_s, u"sestava"_s,
        u"privod"_s, u"delka_privodu"_s, u"u_jmen"_s, u"i_jmen"_s, u"p_jmen"_s, u"prohl_b"_s, u"prohl_t"_s, u"rpe"_s,
        u"ri1"_s, u"ri2"_s, u"ri3"_s, u"metoda1"_s, u"metoda2"_s, u"metoda3"_s, u"iun1"_s, u"iun2"_s, u"iun3"_s,
        u"vyst_napeti"_s, u"mer_b"_s, u"mer_t"_s, u"chod_b"_s, u"chod_t"_s, u"hodnoceni_b"_s, u"hodnoceni_t"_s };
    return names;
}

// ---- OtherExportSheet ------------------------------------------------------------------------

OtherExportSheet::OtherExportSheet(SpreadsheetContent sheet) : m_sheet(std::move(sheet))
{
    // Rows may differ in length, so the width is the maximum over them and not the length of the
    // row of names.
    for (const QStringList &row : m_sheet.rows)
        m_columns = std::max(m_columns, int(row.size()));
    QHash<QString, int> firstColumnOf;
    if (!m_sheet.rows.empty()) {
        const QStringList &names = m_sheet.rows.front();
        // Walking from right to left lets the leftmost of equal names win, because insert
        // overwrites: with "ri1" in columns 3 and 7, 7 is stored first and then replaced by 3.
        // Positions are stored from 1, which leaves 0 free to mean not found.
        for (int c = int(names.size()) - 1; c >= 0; --c)
            if (!names.at(c).isEmpty())
                firstColumnOf.insert(names.at(c), c + 1);
    }
    const auto &wanted = OtherColumnNames();
    for (int i = 0; i < OtherColumnCount; ++i) {
        m_at[size_t(i)] = firstColumnOf.value(wanted[size_t(i)], 0);
        if (m_at[size_t(i)] == 0)
            m_missing.append(wanted[size_t(i)]);
    }
}

QString OtherExportSheet::cell(int sheetRow, OtherColumn column) const
{
    // A column that was not located reads as empty text in every row, so callers need no test of
    // their own for it.
    const int at = m_at[size_t(column)];
    return at > 0 ? m_sheet.cell(sheetRow, at) : QString();
}

bool ReadWtExport(const QString &path, OtherExportSheet *sheet, QString *error)
{
    SpreadsheetContent content;
    // On failure the caller's old sheet is replaced too, so no cells of an earlier file remain.
    // The empty sheet has an empty missing() list as well; only the return value tells a failed
    // read from a sheet with all its columns.
    if (!ReadSpreadsheetFile(path, &content, error)) {
        *sheet = OtherExportSheet();
        return false;
    }
    *sheet = OtherExportSheet(std::move(content));
    return true;
}

QString MissingColumnsMessage(const QStringList &missing)
{
    QStringList lines;
    for (const QString &name : missing)
        lines.append(u" - "_s + name);
    return u"Nebyly nalezeny všechny sloupce:\r\n"_s + lines.join(u"\r\n"_s);
}

// ---- Reports ---------------------------------------------------------------------------------

std::vector<OtherExportReport> ListWtReports(const OtherExportSheet &sheet)
{
    std::vector<OtherExportReport> reports;
    // Holds indexes and not pointers, because reports may move its elements when it grows.
    QHash<QString, size_t> byNumber;
    // Rows of one report need not be adjacent. With numbers A, B, A in rows 2 to 4, report A gets
    // rows 2 and 4 with first 2 and last 4, and B gets row 3. Rows with an empty number form one
    // report of their own.
    for (int r = 2; r <= sheet.rowCount(); ++r) {
        const QString number = sheet.cell(r, OtherColumn::cis_zpr);
        const auto found = byNumber.constFind(number);
        if (found != byNumber.constEnd()) {
            OtherExportReport &report = reports[*found];
            report.last = r;
            report.rows.push_back(r);
            continue;
        }
        OtherExportReport report;
        report.number = number;
        report.name = sheet.cell(r, OtherColumn::prac_nazev);
        report.date = sheet.cell(r, OtherColumn::dat_zac);
        report.operators = { sheet.cell(r, OtherColumn::provozovatel_1), sheet.cell(r, OtherColumn::provozovatel_2),
            sheet.cell(r, OtherColumn::provozovatel_3) };
        report.first = report.last = r;
        report.rows.push_back(r);
        // The size before push_back is the index the new report is about to get, so this line must
        // stay ahead of the next.
        byNumber.insert(number, reports.size());
        reports.push_back(std::move(report));
    }
    return reports;
}

bool ReportMatchesSearch(const OtherExportReport &report, const QString &search)
{
    if (search.isEmpty())
        return true;
    // The parts are joined without a separator, so a match may span two of them: number "12" and
    // name "34" are found by "23".
    const QString joined
        = report.number + report.name + report.operators[0] + report.operators[1] + report.operators[2];
    return joined.toLower().contains(search.toLower());
}

std::vector<int> RowsOfReports(const std::vector<OtherExportReport> &reports, const std::vector<int> &taken)
{
    std::vector<int> rows;
    // An index outside the list is skipped. One given twice yields its rows twice, and the import
    // would then create their items twice.
    for (const int index : taken)
        if (index >= 0 && index < int(reports.size()))
            rows.insert(rows.end(), reports[size_t(index)].rows.begin(), reports[size_t(index)].rows.end());
    return rows;
}

// ---- The check of a row ----------------------------------------------------------------------

namespace {

// The item kind of an article of the norm; empty for an article the import does not know.
QString kindOfArticle(const QString &article)
{
    // The whole cell text must equal a key, including case, blanks and full stops; several
    // articles share one kind.
    static const QHash<QString, QString> kinds = {
        { u"Ostatní nepřipevněné spotřebiče - dle čl. 3.2.2"_s, u"přenosný"_s },
        { u"Elektrické ruční nářadí - dle čl. 3.2.5. normy, třída II a III"_s, u"držený v ruce"_s },
        { u"Spotřebiče držené v ruce - dle čl. 3.2.4. normy, třída II a III"_s, u"držený v ruce"_s },
        { u"Spotřebiče držené v ruce - dle čl. 3.2.4. normy, třída I"_s, u"držený v ruce"_s },
        { u"Spotřebiče nepřenosné"_s, u"nepřenosný"_s },
        { u"Spotřebiče připevněné"_s, u"nepřenosný"_s },
    };
    return kinds.value(article);
}

} // namespace

OtherRowCheck CheckWtRow(const OtherExportSheet &sheet, int sheetRow)
{
    OtherRowCheck check;
    // Full stops are dropped first, so "II." passes as "II". The checks run in the order class,
    // group, article, and the first failure returns, so a row reports one error at most.
    const QString trida = QString(sheet.cell(sheetRow, OtherColumn::trida)).remove(u'.');
    if (trida != u"I"_s && trida != u"II"_s && trida != u"III"_s) {
        check.text = u"třída"_s;
        return check;
    }
    const QString skupina = sheet.cell(sheetRow, OtherColumn::skupina);
    // The length is tested first because at() needs an existing index. The accepted form is a
    // capital A to E, a blank and a hyphen: "B - text" passes and gives group "B", while "B-text"
    // does not.
    if (skupina.size() < 3 || skupina.at(1) != u' ' || skupina.at(2) != u'-'
        || !QStringView(u"ABCDE").contains(skupina.at(0))) {
        check.text = u"skupina"_s;
        return check;
    }
    const QString kind = kindOfArticle(sheet.cell(sheetRow, OtherColumn::trida_clanek));
    if (kind.isEmpty()) {
        check.text = u"druh-trida_clanek"_s;
        return check;
    }
    // Filled only after the three checks, so a row with an error leaves these fields empty;
    // importRow relies on that.
    check.TridaOchr = trida;
    check.Skupina = skupina.left(1);
    check.DruhSpot = kind;

    // Group and kind are not empty here, so the lookup cannot throw IntervalLookupError. A termin
    // that is empty or not a number counts as 0.
    const int table = IntervalMonths(u"s"_s, trida, check.Skupina, kind);
    const qint64 termin = TryStrToInt(sheet.cell(sheetRow, OtherColumn::termin)).value_or(0);
    // A difference is only unclear, hence the leading "?", and the row keeps its class, group and
    // kind. If the table gave 12 for class II, group B and a portable item while the sheet says
    // 24, the text is "? termín II/B/p=>12<>24".
    if (table != termin)
        check.text = u"? termín "_s + trida + u'/' + check.Skupina + u'/' + kind.left(1) + u"=>"_s
            + QString::number(table) + u"<>"_s + QString::number(termin);
    return check;
}

// ---- The measuring instrument ----------------------------------------------------------------

InstrumentText SplitInstrumentText(const QString &text)
{
    QString whole = text.trimmed();
    // The full text stands as the name from the start, so each early return below keeps the cell
    // undivided and loses nothing.
    InstrumentText parts { whole, {}, {} };
    if (whole.size() <= 3)
        return parts;
    // Text without commas gets them in front of its marks: "Tester v.č.123 z 5/2020" becomes
    // "Tester,v.č.123,z 5/2020", which splits into "Tester", "123" and "z 5/2020". Text that
    // already has a comma is left as written.
    if (!whole.contains(u',')) {
        whole.replace(u" v.č."_s, u",v.č."_s);
        whole.replace(u" z "_s, u",z "_s);
    }
    // Exactly two commas make three parts; with any other number it is unclear where the serial
    // number stands.
    if (whole.count(u',') != 2)
        return parts;
    const QStringList split = whole.split(u',');
    parts.name = split.at(0).trimmed();
    QString number = split.at(1).trimmed();
    for (const QString &mark : { u"vč."_s, u"v.č."_s, u"s.n."_s })
        number.remove(mark, Qt::CaseInsensitive);
    parts.number = number.trimmed();
    QString calibration = split.at(2).trimmed();
    // Removing words leaves their blanks behind, which the replacements below reduce: "kalibrace
    // platná 5/2020" ends as "5/2020", and "1. 2. 2020" as "1.2.2020".
    for (const QString &word : { u"kalibrace"_s, u"platná"_s, u"metrologie"_s, u"list"_s, u"č."_s })
        calibration.remove(word, Qt::CaseInsensitive);
    calibration.replace(u". "_s, u"."_s);
    calibration.replace(u"  "_s, u" "_s);
    parts.calibration = calibration.trimmed();
    return parts;
}

// ---- The import ------------------------------------------------------------------------------

namespace {

// Adds the column mapping and value rules of this export to the shared row import, which supplies
// the tables, the field indexes and the list of problems.
class OtherRowsImport : public RegisterRowImport
{
public:
    OtherRowsImport(const OtherExportSheet &sheet, const RegisterTables &tables)
        : RegisterRowImport(tables), m_sheet(sheet)
    {
    }

    OtherImportResult run(const std::vector<int> &rows, const std::function<void(int remaining)> &progress)
    {
        OtherImportResult result;
        // begin comes before the first row and finish after the last, since finish hands over the
        // collected problem lines.
        begin();
        const int count = int(rows.size());
        for (int i = 0; i < count; ++i) {
            // An empty std::function throws when called, so it is tested first. Three rows report
            // 2, 1 and 0.
            if (progress)
                progress(count - i - 1);
            // cell() reads m_row, and the base class is given the same number; both must be set
            // before importRow.
            m_row = rows[size_t(i)];
            setSheetRow(m_row);
            importRow(result);
        }
        result.problems = finish();
        return result;
    }

private:
    QString cell(OtherColumn column) const { return m_sheet.cell(m_row, column); }

    QString itemText(const QString &field, const QString &value) { return text(m_itemFields, field, value); }

    // The space rule: runs of blanks become one blank.
    QString spaced(const QString &value) { return ReplaceText(value, u"  "_s, u" "_s); }

    // The barcode rule: without the "No." an inventory number may carry.
    static QString barcode(QString value)
    {
        // The marks are removed in any case of letters: "No. 123" becomes "123" after trimming.
        for (const QString &mark : { u"no "_s, u"no."_s, u"no,"_s })
            value.remove(mark, Qt::CaseInsensitive);
        return value.trimmed();
    }

    // The cut rule: a technician's name without what follows a "-" or a ",".
    static QString cutName(const QString &value)
    {
        // Cuts at the first hyphen and then at the first comma: "Name - 12, x" gives "Name". Text
        // with neither only loses its trailing blanks.
        QString name = TrimTrailingSpaces(value.section(u'-', 0, 0));
        return TrimTrailingSpaces(name.section(u',', 0, 0));
    }

    // The numeric value rule: blanks, ">" and "<" removed; empty or not a number gives 0 (the
    // latter with a problem line).
    double numeric(const QString &field, const QString &value)
    {
        // A reading such as "> 200" is stored as its limit, 200. Empty text gives 0 without a
        // problem line, and callers that pass the result through nullIfZero store it as empty.
        QString examined = WithoutSpaces(value);
        examined.remove(u'>');
        examined.remove(u'<');
        if (examined.isEmpty())
            return 0;
        if (const auto number = TryStrToFloat(examined))
            return *number;
        problem(field, examined);
        return 0;
    }

    // A value of 0 is stored as empty.
    static QVariant nullIfZero(double value) { return value == 0 ? QVariant() : QVariant(value); }

    // The power rule: kilowatts to whole watts, a half to the even number; empty stays empty.
    QVariant power(const QString &field, const QString &value)
    {
        const QString examined = WithoutSpaces(value);
        if (examined.isEmpty())
            return {};
        if (const auto kilowatts = TryStrToFloat(examined)) {
            // 1.2 kW gives 1200; 0.0025 kW is 2.5 W and gives 2. Unlike the other numbers, a power
            // of 0 is stored as 0. A number out of range falls through to the same problem line as
            // unreadable text.
            const double watts = RoundHalfEven(*kilowatts * 1000, 0);
            // An integer field holds 32 bits: a larger value is no power input.
            if (std::isfinite(watts) && std::abs(watts) <= double(std::numeric_limits<qint32>::max()))
                return qint64(watts);
        }
        problem(field, examined);
        return {};
    }

    // The minimum rule: the smallest of ri1 to ri3 above 0, ri1 standing first.
    QVariant minimum()
    {
        // ri2 and ri3 can only lower the value of ri1: 50, 20 and 0 give 20, the 0 being passed
        // over as no reading. A problem in any of the three is reported under IzolOdpor, the field
        // they feed.
        double result = numeric(u"IzolOdpor"_s, cell(OtherColumn::ri1));
        for (const OtherColumn column : { OtherColumn::ri2, OtherColumn::ri3 }) {
            const double value = numeric(u"IzolOdpor"_s, cell(column));
            if (value > 0 && value < result)
                result = value;
        }
        return nullIfZero(result);
    }

    void importRow(OtherImportResult &result)
    {
        // The room comes first because the item needs its id. The reference is used again for the
        // defective count below, with no other roomNamed call in between.
        Room &room = roomNamed(cell(OtherColumn::umisteni));
        ++room.items;
        const OtherRowCheck check = CheckWtRow(m_sheet, m_row);

        ClientDataSet &items = m_tables.items;
        items.Append();
        const ImportFieldIndex &f = m_itemFields;
        startItem(room.id);
        f[u"Nazev"_s].setAsString(itemText(u"Nazev"_s, cell(OtherColumn::naradi)));
        for (const QString &empty : { u"Vyrobce"_s, u"TypoveOznaceni"_s, u"RokVyroby"_s })
            f[empty].setAsString({});
        f[u"DatMerPosl"_s].setAsDateTime(date(u"DatMerPosl"_s, cell(OtherColumn::dat_zac), true));
        f[u"DatMerPristi"_s].setAsDateTime(date(u"DatMerPristi"_s, cell(OtherColumn::dat_priste), true));
        // Kept in a variable so that the stored Stav and the room's defective count rest on the
        // same value; only state 2 counts.
        const int itemState = state(u"Stav"_s, cell(OtherColumn::hodnoceni_b), true);
        f[u"Stav"_s].setAsInteger(itemState);
        if (itemState == 2)
            ++room.defective;
        f[u"TridaOchr"_s].setAsString(check.TridaOchr);
        f[u"Skupina"_s].setAsString(check.Skupina);
        f[u"DruhSpot"_s].setAsString(check.DruhSpot);
        f[u"CisloKarty"_s].setAsString(itemText(u"CisloKarty"_s, cell(OtherColumn::evid_cis_2)));
        f[u"InvCislo"_s].setAsString(itemText(u"InvCislo"_s, barcode(cell(OtherColumn::car_kod))));
        f[u"VyrobniCislo"_s].setAsString(itemText(u"VyrobniCislo"_s, cell(OtherColumn::evid_cis_1)));
        f[u"PrivodTyp"_s].setAsString(itemText(u"PrivodTyp"_s, cell(OtherColumn::privod)));
        f[u"PrivodDelka"_s].setValue(nullIfZero(numeric(u"PrivodDelka"_s, cell(OtherColumn::delka_privodu))));
        f[u"PrivodPrurez"_s].clear();
        f[u"Napeti"_s].setAsString(itemText(u"Napeti"_s, cell(OtherColumn::u_jmen)));
        f[u"Prikon"_s].setValue(power(u"Prikon"_s, cell(OtherColumn::p_jmen)));
        f[u"Proud"_s].setValue(nullIfZero(numeric(u"Proud"_s, cell(OtherColumn::i_jmen))));
        f[u"Poznamka"_s].setAsString(itemText(u"Poznamka"_s, cell(OtherColumn::sestava)));
        // These fields hold the type of measurement, where 0 is a revision. They are unrelated to
        // the sheet columns ri1 and ri2, whose readings go into IzolOdpor.
        f[u"ri1"_s].setAsInteger(0);
        f[u"ri2"_s].setAsInteger(0);
        const QString operatorName = spaced(cell(OtherColumn::provozovatel_1));
        f[u"Majitel"_s].setAsString(itemText(u"Majitel"_s, operatorName));
        f[u"Provozovatel"_s].setAsString(itemText(u"Provozovatel"_s, operatorName));
        const InstrumentText instrument = SplitInstrumentText(cell(OtherColumn::merici_pristroj));
        f[u"mpNazev"_s].setAsString(itemText(u"mpNazev"_s, instrument.name));
        f[u"mpCislo"_s].setAsString(itemText(u"mpCislo"_s, instrument.number));
        f[u"mpKalibrace"_s].setAsString(itemText(u"mpKalibrace"_s, instrument.calibration));
        // The interval from the table; the file's dates stay.
        int interval = 0;
        // A row that failed the check has an empty group and kind, which the lookup refuses; such
        // an item is still stored, with interval 0.
        try {
            interval = IntervalMonths(u"s"_s, check.TridaOchr, check.Skupina, check.DruhSpot);
        } catch (const IntervalLookupError &) {
        }
        f[u"Interval"_s].setAsInteger(interval);
        items.Post();
        ++result.items;
        // idSpot is read from the item just posted, so this must happen before the next Append on
        // the items.
        appendMeasurement(f[u"idSpot"_s].asInteger());
        ++result.measurements;
    }

    void appendMeasurement(qint64 itemId)
    {
        ClientDataSet &measurements = m_tables.measurements;
        const ImportFieldIndex &f = m_measurementFields;
        measurements.Append();
        startMeasurement(itemId);
        // Dates and state come from the same cells as those of the item, so that the item agrees
        // with its only measurement; a change of source belongs in both places.
        f[u"DatMer"_s].setAsDateTime(date(u"DatMer"_s, cell(OtherColumn::dat_zac), false));
        f[u"DatPristi"_s].setAsDateTime(date(u"DatPristi"_s, cell(OtherColumn::dat_priste), false));
        f[u"Stav"_s].setAsInteger(state(u"Stav"_s, cell(OtherColumn::hodnoceni_b), false));
        f[u"OdporOV"_s].setValue(nullIfZero(numeric(u"OdporOV"_s, cell(OtherColumn::rpe))));
        f[u"IzolOdpor"_s].setValue(minimum());
        for (const QString &empty : { u"M1"_s, u"M2"_s, u"M5"_s })
            f[empty].clear();
        f[u"M3"_s].setValue(nullIfZero(numeric(u"M3"_s, cell(OtherColumn::iun1))));
        f[u"M4"_s].setValue(nullIfZero(numeric(u"M4"_s, cell(OtherColumn::iun2))));
        f[u"Zjisteno"_s].setAsString(text(f, u"Zjisteno"_s, cell(OtherColumn::hodnoceni_t)));
        f[u"RT"_s].setAsString(text(f, u"RT"_s, cutName(cell(OtherColumn::revtech))));
        f[u"ri1"_s].setAsInteger(0);
        f[u"ri2"_s].setAsInteger(0);
        measurements.Post();
    }

    // A reference, not a copy: the sheet must outlive this object, which ImportWtRows ensures by
    // using a temporary for a single run.
    const OtherExportSheet &m_sheet;
    int m_row = 0;
};

} // namespace

OtherImportResult ImportWtRows(const OtherExportSheet &sheet, const std::vector<int> &rows, const RegisterTables &fresh,
    const std::function<void(int remaining)> &progress)
{
    return OtherRowsImport(sheet, fresh).run(rows, progress);
}

OtherJobTexts JobTextsOfRow(const OtherExportSheet &sheet, int sheetRow)
{
    OtherJobTexts texts;
    // An empty operator still adds an empty line, so there are three lines in fixed order and
    // front() below always exists.
    for (const OtherColumn column :
        { OtherColumn::provozovatel_1, OtherColumn::provozovatel_2, OtherColumn::provozovatel_3 })
        texts.subjectLines.append(sheet.cell(sheetRow, column).trimmed());
    texts.jobName = texts.subjectLines.front();
    return texts;
}
