#include "register/OtherRegisterImport.h"

#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/SpreadsheetReader.h"
#include "register/RegisterTables.h"

#include "register/DatedWorkbook.h"
#include "register/OtherExportRows.h"
#include "register/RegisterTestRows.h"
#include "support/TessoraTest.h"

#include <vector>

using namespace Qt::StringLiterals;

TEST(OtherRegisterImport, ColumnsAreFoundByTheirExactNamesWhereverTheyStand)
{
    QStringList reordered = ExportColumnNames();
    std::reverse(reordered.begin(), reordered.end());
    reordered.insert(3, u"poznamka"_s);
    reordered.insert(0, QString());
    QStringList withoutIun3 = ExportColumnNames();
    withoutIun3.removeAll(u"iun3"_s);
    QStringList spelledOtherwise = ExportColumnNames();
    spelledOtherwise.replaceInStrings(u"iun3"_s, u"iun3 "_s);
    spelledOtherwise.replaceInStrings(u"naradi"_s, u"Naradi"_s);
    struct Case
    {
        const char *name;
        QStringList names;
        QStringList missing;
    };
    const std::vector<Case> cases = {
        { "in order", ExportColumnNames(), {} },
        { "reversed, with another column and an empty heading", reordered, {} },
        { "without iun3", withoutIun3, { u"iun3"_s } },
        { "names must match exactly", spelledOtherwise, { u"naradi"_s, u"iun3"_s } },
    };
    for (const Case &c : cases) {
        const OtherExportSheet sheet = ExportSheet({ GoodExportRow(u"R1"_s, u"fén"_s) }, c.names);
        EXPECT_EQ(sheet.missing(), c.missing) << c.name;
        if (c.missing.isEmpty()) {
            EXPECT_EQ(sheet.cell(2, OtherColumn::naradi), u"fén"_s) << c.name;
            EXPECT_EQ(sheet.cell(2, OtherColumn::trida), u"II"_s) << c.name;
        }
    }
    EXPECT_EQ(
        MissingColumnsMessage({ u"iun3"_s, u"rpe"_s }), u"Nebyly nalezeny všechny sloupce:\r\n - iun3\r\n - rpe"_s);

    // The first of two equal headings is the column.
    QStringList twice = ExportColumnNames();
    twice.append(u"naradi"_s);
    SpreadsheetContent content;
    content.rows = ExportSheetRows(twice, { GoodExportRow(u"R1"_s, u"fén"_s) });
    content.rows.back().last() = u"jiný"_s;
    EXPECT_EQ(OtherExportSheet(content).cell(2, OtherColumn::naradi), u"fén"_s);
    // An empty sheet misses every column.
    EXPECT_EQ(OtherExportSheet(SpreadsheetContent {}).missing(), ExportColumnNames());
}

TEST(OtherRegisterImport, ReportsAreListedInOrderAndTakenWithExactlyTheirRows)
{
    // Two reports whose rows alternate, and a third one.
    const OtherExportSheet sheet = ExportSheet({ GoodExportRow(u"A-1"_s, u"fén"_s),
        GoodExportRow(u"B-2"_s, u"vrtačka"_s, { { u"provozovatel_1"_s, u"Stavby s.r.o."_s } }),
        GoodExportRow(u"A-1"_s, u"pračka"_s, { { u"prac_nazev"_s, u"jiný název"_s } }),
        GoodExportRow(u"B-2"_s, u"pila"_s), GoodExportRow(u"C-3"_s, u"lampa"_s) });
    const std::vector<OtherExportReport> reports = ListWtReports(sheet);
    ASSERT_EQ(reports.size(), 3u);
    const auto summary = [](const OtherExportReport &r) {
        return QStringList { r.number, r.name, r.date, r.operators[0], r.operators[2], QString::number(r.count()),
            QString::number(r.first), QString::number(r.last) };
    };
    EXPECT_EQ(summary(reports[0]),
        (QStringList {
            u"A-1"_s, u"Kontrola A-1"_s, u"15.3.2024"_s, u"Pekárna Novák"_s, u"Brno"_s, u"2"_s, u"2"_s, u"4"_s }));
    EXPECT_EQ(summary(reports[1]),
        (QStringList {
            u"B-2"_s, u"Kontrola B-2"_s, u"15.3.2024"_s, u"Stavby s.r.o."_s, u"Brno"_s, u"2"_s, u"3"_s, u"5"_s }));
    EXPECT_EQ(summary(reports[2]).mid(5), (QStringList { u"1"_s, u"6"_s, u"6"_s }));

    // A report's rows, not the other report's rows between its first and last.
    EXPECT_EQ(RowsOfReports(reports, { 0 }), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(RowsOfReports(reports, { 1, 2 }), (std::vector<int> { 3, 5, 6 }));
    EXPECT_EQ(RowsOfReports(reports, { 0, 1, 2 }).size(), 5u);
    EXPECT_TRUE(RowsOfReports(reports, {}).empty());
}

TEST(OtherRegisterImport, TheSearchMatchesNumberNameAndOperatorsLiterally)
{
    OtherExportReport report;
    report.number = u"2024/17"_s;
    report.name = u"Kontrola KANCELÁŘÍ"_s;
    report.operators = { u"Pekárna"_s, u"Novák"_s, u"50% sleva (a_b)"_s };
    const std::vector<std::pair<QString, bool>> cases = {
        { {}, true },
        { u"2024/17"_s, true },
        { u"kancelář"_s, true },
        { u"PEKÁRNA"_s, true },
        // The texts are joined without separators.
        { u"17kontrola"_s, true },
        { u"pekárnanovák"_s, true },
        { u"50% sleva (a_b)"_s, true },
        { u"%"_s, true },
        { u"a.b"_s, false },
        { u"praha"_s, false },
    };
    for (const auto &[search, matches] : cases)
        EXPECT_EQ(ReportMatchesSearch(report, search), matches) << search.toStdString();
}

TEST(OtherRegisterImport, TheCheckOfARowNamesItsFirstFault)
{
    struct Case
    {
        ExportRow changes;
        OtherRowCheck expected;
    };
    const QString portable = u"Ostatní nepřipevněné spotřebiče - dle čl. 3.2.2"_s;
    const std::vector<Case> cases = {
        { {}, { {}, u"II"_s, u"B"_s, u"přenosný"_s } },
        { { { u"trida"_s, u"II."_s } }, { {}, u"II"_s, u"B"_s, u"přenosný"_s } },
        { { { u"trida"_s, u"I"_s }, { u"skupina"_s, u"C - kancelář"_s }, { u"termin"_s, u"24"_s } },
            { {}, u"I"_s, u"C"_s, u"přenosný"_s } },
        { { { u"trida"_s, u"IV"_s }, { u"skupina"_s, u"F - x"_s } }, { u"třída"_s, {}, {}, {} } },
        { { { u"trida"_s, {} } }, { u"třída"_s, {}, {}, {} } },
        { { { u"skupina"_s, u"F - jiná"_s } }, { u"skupina"_s, {}, {}, {} } },
        { { { u"skupina"_s, u"B- bez mezery"_s } }, { u"skupina"_s, {}, {}, {} } },
        { { { u"skupina"_s, u"B"_s } }, { u"skupina"_s, {}, {}, {} } },
        { { { u"skupina"_s, {} } }, { u"skupina"_s, {}, {}, {} } },
        { { { u"skupina"_s, u"b - malé"_s } }, { u"skupina"_s, {}, {}, {} } },
        { { { u"trida_clanek"_s, u"Spotřebiče připevněné"_s } }, { {}, u"II"_s, u"B"_s, u"nepřenosný"_s } },
        { { { u"trida_clanek"_s, u"Spotřebiče držené v ruce - dle čl. 3.2.4. normy, třída I"_s },
              { u"trida"_s, u"I"_s }, { u"termin"_s, u"3"_s } },
            { {}, u"I"_s, u"B"_s, u"držený v ruce"_s } },
        { { { u"trida_clanek"_s, portable + u' ' } }, { u"druh-trida_clanek"_s, {}, {}, {} } },
        // The interval differs from the table: an unclear point, with the row's values.
        { { { u"termin"_s, u"12"_s } }, { u"? termín II/B/p=>6<>12"_s, u"II"_s, u"B"_s, u"přenosný"_s } },
        { { { u"termin"_s, u"půl roku"_s } }, { u"? termín II/B/p=>6<>0"_s, u"II"_s, u"B"_s, u"přenosný"_s } },
        { { { u"trida_clanek"_s, u"Spotřebiče nepřenosné"_s }, { u"skupina"_s, u"C - x"_s } },
            { u"? termín II/C/n=>24<>6"_s, u"II"_s, u"C"_s, u"nepřenosný"_s } },
    };
    for (const Case &c : cases) {
        const OtherExportSheet sheet = ExportSheet({ GoodExportRow(u"R"_s, u"fén"_s, c.changes) });
        const OtherRowCheck check = CheckWtRow(sheet, 2);
        EXPECT_EQ(check, c.expected) << check.text.toStdString();
        EXPECT_EQ(check.isError(), !c.expected.text.isEmpty() && !c.expected.text.startsWith(u'?'));
    }
}

TEST(OtherRegisterImport, TheInstrumentTextSplitsIntoNameNumberAndCalibration)
{
    const std::vector<std::pair<QString, InstrumentText>> cases = {
        { u"Revex 2051 v.č. 12345 z 1.2.2024"_s, { u"Revex 2051"_s, u"12345"_s, u"z 1.2.2024"_s } },
        { u"Revex, v.č. 123, kalibrace platná do 1. 1. 2025"_s, { u"Revex"_s, u"123"_s, u"do 1.1.2025"_s } },
        { u"  Metrel MI 3309, S.N. 5, Metrologie 2024  "_s, { u"Metrel MI 3309"_s, u"5"_s, u"2024"_s } },
        { u"Unitest, VČ. 9, kalibrační list č.14"_s, { u"Unitest"_s, u"9"_s, u"kalibrační 14"_s } },
        // One comma or three: the whole text is the name.
        { u"Metrel MI 3309, 5"_s, { u"Metrel MI 3309, 5"_s, {}, {} } },
        { u"a, b, c, d"_s, { u"a, b, c, d"_s, {}, {} } },
        // With a comma the blanks before "v.č." and " z " stay as they are.
        { u"Revex v.č. 1, z 2024"_s, { u"Revex v.č. 1, z 2024"_s, {}, {} } },
        { u" ABC "_s, { u"ABC"_s, {}, {} } },
        { {}, {} },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SplitInstrumentText(text), expected) << text.toStdString();
}

using OtherRegisterRowsTest = RegisterRowsTest;

TEST_F(OtherRegisterRowsTest, EachRowBecomesAnItemWithItsMeasurementByTheValueRules)
{
    const QString longName(60, u'x');
    const OtherExportSheet sheet = ExportSheet({
        GoodExportRow(u"R"_s, u"fén"_s,
            { { u"p_jmen"_s, u"2,2"_s }, { u"ri1"_s, u">200"_s }, { u"ri2"_s, u"150"_s },
                { u"revtech"_s, u"Jan Dvořák  - 123, Brno"_s }, { u"car_kod"_s, u"No. 0042"_s },
                { u"provozovatel_1"_s, u"Pekárna    Novák  "_s }, { u"rpe"_s, u"< 0,2"_s }, { u"iun1"_s, u"0,35"_s },
                { u"iun2"_s, u"1,5"_s } }),
        GoodExportRow(u"R"_s, u"pračka"_s,
            { { u"ri1"_s, {} }, { u"ri2"_s, u"150"_s }, { u"p_jmen"_s, {} }, { u"dat_zac"_s, u"31.2.2024"_s },
                { u"dat_priste"_s, u"1. 3. 2025"_s }, { u"hodnoceni_b"_s, u" Nevyhovuje"_s }, { u"i_jmen"_s, u"abc"_s },
                { u"rpe"_s, u"0"_s }, { u"umisteni"_s, u"   "_s }, { u"car_kod"_s, u"no,7"_s },
                { u"revtech"_s, u"Eva Malá, Praha - 9"_s } }),
        GoodExportRow(u"R"_s, longName,
            { { u"hodnoceni_b"_s, u"ok"_s }, { u"p_jmen"_s, u"x"_s }, { u"evid_cis_1"_s, u"S3"_s },
                { u"evid_cis_2"_s, u"K3"_s }, { u"ri3"_s, u"90"_s }, { u"ri2"_s, u"0"_s },
                { u"merici_pristroj"_s, u"Přístroj s velmi dlouhým názvem, 1, 2"_s } }),
    });
    std::vector<int> remaining;
    const OtherImportResult result
        = ImportWtRows(sheet, { 2, 3, 4 }, { rooms, items, measurements }, [&](int r) { remaining.push_back(r); });
    EXPECT_EQ(remaining, (std::vector<int> { 2, 1, 0 }));
    EXPECT_EQ(result.items, 3);
    EXPECT_EQ(result.measurements, 3);
    EXPECT_EQ(result.problems,
        (QStringList { u"0003 [DatMerPosl] 31.2.2024"_s, u"0003 [Proud] abc"_s, u"0004 [Nazev] 60>50 "_s + longName,
            u"0004 [Stav] ok"_s, u"0004 [Prikon] x"_s, u"0004 [mpNazev] 31>20 Přístroj s velmi dlouhým názvem"_s }));

    EXPECT_EQ(StoredRows(rooms, { u"idMist"_s, u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> {
            { u"1"_s, u"Sklad"_s, u"2"_s, u"0"_s }, { u"2"_s, u"(bez názvu)"_s, u"1"_s, u"1"_s } }));
    const QString today = FormatDateTime(u"dd.mm.yyyy"_s, Today());
    EXPECT_EQ(StoredRows(items,
                  { u"idSpot"_s, u"idMist"_s, u"Nazev"_s, u"DatMerPosl"_s, u"DatMerPristi"_s, u"Stav"_s, u"TridaOchr"_s,
                      u"Skupina"_s, u"DruhSpot"_s, u"Interval"_s, u"InvCislo"_s, u"CisloKarty"_s, u"VyrobniCislo"_s,
                      u"Prikon"_s, u"Proud"_s, u"PrivodDelka"_s, u"PrivodPrurez"_s, u"Majitel"_s, u"Provozovatel"_s,
                      u"mpNazev"_s, u"mpCislo"_s, u"mpKalibrace"_s, u"ri1"_s, u"ri2"_s, u"Vyrobce"_s }),
        (std::vector<QStringList> {
            { u"1"_s, u"1"_s, u"fén"_s, u"15.03.2024"_s, u"15.09.2024"_s, u"1"_s, u"II"_s, u"B"_s, u"přenosný"_s,
                u"6"_s, u"0042"_s, u"K-fén"_s, u"SN-fén"_s, u"2200"_s, u"0,5"_s, u"2"_s, {}, u"Pekárna Novák "_s,
                u"Pekárna Novák "_s, u"Revex"_s, u"77"_s, u"1.2.2024"_s, u"0"_s, u"0"_s, {} },
            { u"2"_s, u"2"_s, u"pračka"_s, today, u"01.03.2025"_s, u"2"_s, u"II"_s, u"B"_s, u"přenosný"_s, u"6"_s,
                u"7"_s, u"K-pračka"_s, u"SN-pračka"_s, {}, {}, u"2"_s, {}, u"Pekárna Novák"_s, u"Pekárna Novák"_s,
                u"Revex"_s, u"77"_s, u"1.2.2024"_s, u"0"_s, u"0"_s, {} },
            { u"3"_s, u"1"_s, QString(50, u'x'), u"15.03.2024"_s, u"15.09.2024"_s, u"1"_s, u"II"_s, u"B"_s,
                u"přenosný"_s, u"6"_s, u"0001"_s, u"K3"_s, u"S3"_s, {}, u"0,5"_s, u"2"_s, {}, u"Pekárna Novák"_s,
                u"Pekárna Novák"_s, u"Přístroj s velmi dlo"_s, u"1"_s, u"2"_s, u"0"_s, u"0"_s, {} } }));
    // In the table's order: by date, then Sort.
    EXPECT_EQ(StoredRows(measurements,
                  { u"idSpot"_s, u"DatMer"_s, u"DatPristi"_s, u"Stav"_s, u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s, u"M3"_s,
                      u"M4"_s, u"Zjisteno"_s, u"RT"_s, u"ri1"_s, u"ri2"_s }),
        (std::vector<QStringList> { { u"1"_s, u"15.03.2024"_s, u"15.09.2024"_s, u"1"_s, u"0,2"_s, u"150"_s, {},
                                        u"0,35"_s, u"1,5"_s, u"bez závad"_s, u"Jan Dvořák"_s, u"0"_s, u"0"_s },
            { u"3"_s, u"15.03.2024"_s, u"15.09.2024"_s, u"1"_s, {}, u"90"_s, {}, {}, {}, u"bez závad"_s,
                u"Jan Dvořák"_s, u"0"_s, u"0"_s },
            { u"2"_s, today, u"01.03.2025"_s, u"2"_s, {}, {}, {}, {}, {}, u"bez závad"_s, u"Eva Malá"_s, u"0"_s,
                u"0"_s } }));
}

TEST_F(OtherRegisterRowsTest, DateCellsOfAWorkbookWithATimeInTheirFormatGiveTheirDays)
{
    for (const char *format : { "yyyy-mm-dd h:mm:ss", "d.m.yyyy h:mm" }) {
        SCOPED_TRACE(format);
        rooms.CreateDataSet();
        items.CreateDataSet();
        measurements.CreateDataSet();
        const QString path = programDir() + u"/revize.xlsx"_s;
        ASSERT_TRUE(WriteDatedWorkbook(
            path, ExportSheetRows(ExportColumnNames(), { GoodExportRow(u"R"_s, u"fén"_s) }), format));
        SpreadsheetContent content;
        QString error;
        ASSERT_TRUE(ReadSpreadsheetFile(path, &content, &error)) << error.toStdString();
        const OtherImportResult result
            = ImportWtRows(OtherExportSheet(content), { 2 }, { rooms, items, measurements }, {});
        EXPECT_EQ(result.problems, QStringList());
        EXPECT_EQ(StoredRows(items, { u"DatMerPosl"_s, u"DatMerPristi"_s }),
            (std::vector<QStringList> { { u"15.03.2024"_s, u"15.09.2024"_s } }));
        EXPECT_EQ(StoredRows(measurements, { u"DatMer"_s, u"DatPristi"_s }),
            (std::vector<QStringList> { { u"15.03.2024"_s, u"15.09.2024"_s } }));
    }
}

TEST_F(OtherRegisterRowsTest, PowerInputIsKilowattsInWholeWattsAHalfToTheEvenNumber)
{
    const std::vector<std::pair<QString, QString>> cases = {
        { u"2,2"_s, u"2200"_s },
        { u"0,0005"_s, u"0"_s },
        { u"0,0015"_s, u"2"_s },
        { u"0,0125"_s, u"12"_s },
        { u"1"_s, u"1000"_s },
        { u" 1 , 5 "_s, u"1500"_s },
        { u"-0,1"_s, u"-100"_s },
        { {}, {} },
        { u"1E300"_s, {} },
        { u"2.2"_s, {} },
    };
    for (const auto &[cell, watts] : cases) {
        ClientDataSet r, i, m;
        DefineRoomTable(r);
        DefineItemTable(i);
        DefineMeasurementTable(m);
        ImportWtRows(ExportSheet({ GoodExportRow(u"R"_s, u"fén"_s, { { u"p_jmen"_s, cell } }) }), { 2 }, { r, i, m });
        ASSERT_EQ(i.RecordCount(), 1);
        EXPECT_EQ(i.FieldByName(u"Prikon"_s).asString(), watts) << cell.toStdString();
    }
}

TEST_F(OtherRegisterRowsTest, BadExportsAreRefusedOrReadSafely)
{
    const QByteArray header = ExportColumnNames().join(u';').toUtf8() + "\r\n";
    const QByteArray longCell = QByteArray(40000, 'x');
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty with `missingFile`: no file at all
        bool missingFile = false;
        bool read = true;
        int missing = 0;
        int reports = 0;
        int rows = 0;
    };
    const std::vector<Case> cases = {
        { "no file", {}, true, false },
        { "empty file", {}, false, false },
        { "binary bytes", QByteArray("\x00\x01\xff\xfe;\x80\r\n\x00", 9), false, false },
        { "another sheet", QByteArray("Název;Místnost\r\nfén;Koupelna\r\n"), false, true, 46 },
        { "damaged workbook", QByteArray("PK\x03\x04 poškozený"), false, false },
        { "names only", header, false, true, 0, 0, 0 },
        { "a byte order mark and quoted names",
            "\xEF\xBB\xBF\"" + header.left(header.size() - 2).replace(";", "\";\"") + "\"\r\nR;x\r\n", false, true, 0,
            1, 1 },
        { "short rows", header + "R-1\r\n\r\nR-2;;;;;;;;;;Sklad\r\n", false, true, 0, 3, 3 },
        { "cells longer than a sheet holds", header + "R-1" + QByteArray(16, ';') + longCell + "\r\n", false, true, 0,
            1, 1 },
    };
    for (const Case &c : cases) {
        const QString path = programDir() + u"/export-"_s + QString::fromLatin1(c.name) + u".csv"_s;
        if (!c.missingFile)
            writeFile(path, c.bytes);
        OtherExportSheet sheet;
        QString error;
        ASSERT_EQ(ReadWtExport(path, &sheet, &error), c.read) << c.name;
        if (!c.read) {
            EXPECT_FALSE(error.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(sheet.missing().size(), c.missing) << c.name;
        if (c.missing > 0)
            continue;
        const std::vector<OtherExportReport> reports = ListWtReports(sheet);
        EXPECT_EQ(int(reports.size()), c.reports) << c.name;
        std::vector<int> rows;
        for (int r = 2; r <= sheet.rowCount(); ++r) {
            rows.push_back(r);
            EXPECT_TRUE(CheckWtRow(sheet, r).isError()) << c.name;
        }
        EXPECT_EQ(int(rows.size()), c.rows) << c.name;
        ClientDataSet r, i, m;
        DefineRoomTable(r);
        DefineItemTable(i);
        DefineMeasurementTable(m);
        const OtherImportResult result = ImportWtRows(sheet, rows, { r, i, m });
        EXPECT_EQ(i.RecordCount(), c.rows) << c.name;
        EXPECT_EQ(m.RecordCount(), c.rows) << c.name;
        for (const QString &line : result.problems)
            EXPECT_LE(line.size(), 300) << c.name;
        for (int p = 0; p < i.RecordCount(); ++p)
            EXPECT_LE(i.visibleRow(p).text(u"Nazev"_s).size(), 50) << c.name;
    }
}
