#include "register/RegisterCsv.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/SpreadsheetReader.h"
#include "register/Form9SpNar.h"
#include "register/RegisterImport.h"
#include "register/RegisterTables.h"

#include "support/JobFixtures.h"
#include "support/OpenedUrls.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <map>

using namespace Qt::StringLiterals;

namespace {

double day(int year, int month, int dayOfMonth)
{
    return DayNumber(QDate(year, month, dayOfMonth));
}

class RegisterCsvTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        DefineRoomTable(importedRooms);
        DefineItemTable(importedItems);
        DefineMeasurementTable(importedMeasurements);
    }

    // The lines read back by the register import of the kind into the imported tables.
    RegisterImportResult readBack(const QString &kind, const QStringList &lines)
    {
        SpreadsheetContent sheet;
        EXPECT_TRUE(ParseCsvText(RegisterCsvBytes(lines), &sheet));
        return ImportRegisterSheet(sheet, kind, u"Novák"_s, { importedRooms, importedItems, importedMeasurements });
    }

    // Two rooms; items added in an order other than their numbers.
    void fill()
    {
        AppendRow(rooms, { { u"NazevMist"_s, u"Kancelář; 1. patro"_s } });
        AppendRow(rooms, { { u"NazevMist"_s, u"Sklad"_s } });
        AppendRow(items,
            { { u"idMist"_s, 1 }, { u"Nazev"_s, u"počítač"_s }, { u"Stav"_s, 1 }, { u"Skupina"_s, u"3"_s },
                { u"DatMerPosl"_s, day(2024, 5, 20) }, { u"DatMerPristi"_s, EmptyDate }, { u"ri1"_s, 0 },
                { u"ri2"_s, 5 }, { u"Interval"_s, 24 }, { u"Prikon"_s, 300 }, { u"Proud"_s, 1.5 },
                { u"Poznamka"_s, u"řádek a\r\nřádek b\nc"_s } });
        AppendRow(items, { { u"idMist"_s, 2 }, { u"Nazev"_s, u"a;b"_s }, { u"Stav"_s, 0 }, { u"Skupina"_s, u"A"_s } });
        // The item numbered 3 goes to the top of the list.
        items.First();
        items.Edit();
        items.FieldByName(u"Sort"_s).setAsString(u"000000000000000"_s);
        items.Post();
        AppendRow(items, { { u"Nazev"_s, u"bez místnosti"_s }, { u"ri1"_s, 100 }, { u"Stav"_s, 2 } });
        items.Last();
        items.Edit();
        items.FieldByName(u"Sort"_s).setAsString(u"000000000000001"_s);
        items.Post();
        // Twelve measurements of item 1, tests but the last, which is a revision.
        for (int m = 1; m <= 12; ++m)
            AppendRow(measurements,
                { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2023, m, 2) }, { u"ri1"_s, m == 12 ? 0 : 1 }, { u"ri2"_s, 1 },
                    { u"IzolOdpor"_s, 2.0 }, { u"OdporOV"_s, 0.1234 }, { u"M1"_s, 0.125 }, { u"Stav"_s, 1 },
                    { u"RT"_s, u"Novák"_s }, { u"DatPristi"_s, EmptyDate } });
    }

    // Writes the three tables as the register files of the current job.
    void saveRegister()
    {
        const RegisterFiles files = RegisterJob::current().files();
        ASSERT_TRUE(rooms.SaveToFile(files.rooms));
        ASSERT_TRUE(items.SaveToFile(files.items));
        ASSERT_TRUE(measurements.SaveToFile(files.measurements));
    }

    ClientDataSet rooms, items, measurements;
    ClientDataSet importedRooms, importedItems, importedMeasurements;
};

} // namespace

TEST_F(RegisterCsvTest, AnEmptyRegisterHasNoLines)
{
    EXPECT_TRUE(RegisterCsvLines(u"s"_s, rooms, items, measurements).isEmpty());
    EXPECT_TRUE(RegisterCsvBytes({}).isEmpty());
}

TEST_F(RegisterCsvTest, ItemsInNumberOrderWithTheirLatestTenMeasurements)
{
    fill();
    // A filter narrows the list; every item is exported all the same.
    items.setFilter([](const RowView &row) { return row.integer(u"idSpot"_s) == 2; });
    items.setFiltered(true);
    measurements.setFilter([](const RowView &) { return false; });
    measurements.setFiltered(true);
    int progressCalls = 0;
    const QStringList lines = RegisterCsvLines(
        u"s"_s, rooms, items, measurements, [&](int remaining) { EXPECT_EQ(remaining, 2 - progressCalls++); });
    EXPECT_EQ(progressCalls, 3);
    EXPECT_EQ(items.RecordCount(), 1);
    EXPECT_EQ(measurements.RecordCount(), 0);

    ASSERT_EQ(lines.size(), 4);
    const QStringList heading = lines[0].split(u';');
    ASSERT_EQ(heading.size(), 160);
    EXPECT_EQ(heading.mid(0, 4), (QStringList { u"xwsb"_s, u"ID"_s, u"NÁZEV"_s, u"MÍSTNOST"_s }));
    EXPECT_EQ(heading[29], u"POZNÁMKA"_s);
    EXPECT_EQ(heading[30], u"1-DATUM"_s);
    EXPECT_EQ(heading[159], u"10-TECHNIK"_s);

    const QStringList first = lines[1].split(u';');
    ASSERT_EQ(first.size(), 30 + 10 * 13);
    EXPECT_EQ(
        first.mid(0, 6), (QStringList { u""_s, u"1"_s, u"počítač"_s, u"Kancelář, 1. patro"_s, u""_s, u"vyhovuje"_s }));
    EXPECT_EQ(first[11], u"B3"_s);
    EXPECT_EQ(first[13], u"20.05.2024"_s);
    EXPECT_EQ(first[14], u"R"_s);
    EXPECT_EQ(first[15], u"24"_s);
    // The empty date is the day it stands for.
    EXPECT_EQ(first[16], u"01.01.1900"_s);
    EXPECT_EQ(first[17], u"Zk"_s);
    EXPECT_EQ(first[21], u"300"_s);
    EXPECT_EQ(first[22], u"1,5"_s);
    EXPECT_EQ(first[24], u""_s);
    // Line breaks of a text keep the item on its line.
    EXPECT_EQ(first[29], u"řádek a<!xw-n!>řádek b<!xw-n!>c"_s);
    // Group 1 holds the third measurement, group 10 the twelfth.
    EXPECT_EQ(first.mid(30, 13),
        (QStringList { u"02.03.2023"_s, u"Zk"_s, u"0,12"_s, u"2,0"_s, u"0,13"_s, u""_s, u""_s, u""_s, u""_s,
            u"vyhovuje"_s, u"01.01.1900"_s, u"Zk"_s, u"Novák"_s }));
    EXPECT_EQ(first[30 + 9 * 13], u"02.12.2023"_s);
    EXPECT_EQ(first[30 + 9 * 13 + 1], u"R"_s);

    const QStringList second = lines[2].split(u';');
    EXPECT_EQ(second.size(), 30);
    EXPECT_EQ(second.mid(1, 3), (QStringList { u"2"_s, u"a,b"_s, u"Sklad"_s }));
    EXPECT_EQ(second[5], u""_s);
    EXPECT_EQ(second[11], u"A"_s);
    const QStringList third = lines[3].split(u';');
    EXPECT_EQ(third.mid(1, 6), (QStringList { u"3"_s, u"bez místnosti"_s, u""_s, u""_s, u"nevyhovuje"_s, u""_s }));
    EXPECT_EQ(third[14], u"Po"_s);

    const QByteArray bytes = RegisterCsvBytes(lines);
    EXPECT_EQ(bytes.count("\r\n"), 4);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.contains(EncodeCp1250(u"počítač"_s)));
}

TEST_F(RegisterCsvTest, TheEmptyDateIsWrittenAsItsDayAndReadBackAsTheEmptyDate)
{
    AppendRow(rooms, { { u"NazevMist"_s, u"Sklad"_s } });
    AppendRow(items,
        { { u"idMist"_s, 1 }, { u"Nazev"_s, u"vrtačka"_s }, { u"Stav"_s, 1 }, { u"TridaOchr"_s, u"II"_s },
            { u"Skupina"_s, u"A"_s }, { u"DruhSpot"_s, u"přenosný"_s }, { u"DatMerPosl"_s, EmptyDate },
            { u"DatMerPristi"_s, EmptyDate } });
    AppendRow(measurements,
        { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2024, 5, 2) }, { u"DatPristi"_s, EmptyDate }, { u"Stav"_s, 1 } });
    // Without a date at all (null) the cell stays empty.
    AppendRow(items, { { u"idMist"_s, 1 }, { u"Nazev"_s, u"bez data"_s } });
    const QStringList lines = RegisterCsvLines(u"s"_s, rooms, items, measurements);
    ASSERT_EQ(lines.size(), 3);
    const QStringList cells = lines[1].split(u';');
    EXPECT_EQ(cells[13], u"01.01.1900"_s);
    EXPECT_EQ(cells[16], u"01.01.1900"_s);
    EXPECT_EQ(cells[30], u"02.05.2024"_s);
    EXPECT_EQ(cells[40], u"01.01.1900"_s);
    EXPECT_EQ(lines[2].split(u';')[13], QString());

    const RegisterImportResult result = readBack(u"s"_s, lines);
    ASSERT_TRUE(result.imported());
    // The empty dates are read without a problem line (the item without dates gets today's, listed).
    for (const QString &problem : result.problems)
        EXPECT_FALSE(problem.startsWith(u"0002"_s)) << problem.toStdString();
    EXPECT_TRUE(result.problems.contains(u"0003 [DatMerPosl] "_s));
    const RowView item = importedItems.visibleRow(0);
    EXPECT_EQ(item.number(u"DatMerPosl"_s), EmptyDate);
    EXPECT_EQ(item.number(u"DatMerPristi"_s), EmptyDate);
    EXPECT_EQ(importedMeasurements.visibleRow(0).number(u"DatPristi"_s), EmptyDate);
}

TEST_F(RegisterCsvTest, AMedicalRegisterKeepsEveryKindThroughItsOwnFile)
{
    AppendRow(rooms, { { u"NazevMist"_s, u"Ordinace"_s } });
    const QStringList kinds = { u" bez určení typu"_s, u" B"_s, u" BF"_s, u" CF"_s, u"vlastní"_s };
    for (const QString &kind : kinds) {
        AppendRow(items,
            { { u"idMist"_s, 1 }, { u"Nazev"_s, u"monitor"_s }, { u"Stav"_s, 1 }, { u"TridaOchr"_s, u"I"_s },
                { u"Skupina"_s, u"Z"_s }, { u"DruhSpot"_s, kind }, { u"DatMerPosl"_s, day(2024, 5, 2) },
                { u"DatMerPristi"_s, day(2025, 5, 2) } });
        AppendRow(measurements,
            { { u"idSpot"_s, items.FieldByName(u"idSpot"_s).asInteger() }, { u"DatMer"_s, day(2024, 5, 2) },
                { u"DatPristi"_s, day(2025, 5, 2) }, { u"Stav"_s, 1 } });
    }

    const RegisterImportResult result = readBack(u"z"_s, RegisterCsvLines(u"z"_s, rooms, items, measurements));
    ASSERT_TRUE(result.imported());
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(u'\n').toStdString();
    QStringList imported;
    for (int i = 0; i < importedItems.visibleCount(); ++i)
        imported << importedItems.visibleRow(i).text(u"DruhSpot"_s);
    EXPECT_EQ(imported, kinds);
}

TEST_F(RegisterCsvTest, TheExportButtonWritesTheFileAndOpensItAskingBeforeReplacingOne)
{
    ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
    fill();
    saveRegister();
    const QString exported = programDir() + u"/Export/Export-000007.csv"_s;

    OpenedUrls opened;
    {
        TForm9SpNar window;
        window.nxbExport->click();
        EXPECT_EQ(window.nxbExport->text(), u"exp.>"_s);
        const QByteArray first = readFile(exported);
        EXPECT_EQ(first.count("\r\n"), 4);
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(opened.urls[0].toLocalFile(), exported);

        writeFile(exported, "stary");
        dialogs().expectMessage(u"Export-000007.csv již existuje. Přepsat?"_s, mrNo);
        window.nxbExport->click();
        EXPECT_EQ(readFile(exported), QByteArray("stary"));
        EXPECT_EQ(opened.urls.size(), 1);
        dialogs().expectMessage(u"již existuje"_s, mrYes);
        window.nxbExport->click();
        EXPECT_EQ(readFile(exported), first);
        EXPECT_EQ(opened.urls.size(), 2);
    }
}

TEST_F(RegisterCsvTest, AnExportOnlyWindowWritesIntoTheUploadFolderAndNeverAnUnreadableRegister)
{
    ASSERT_TRUE(SetJobContext(5, 8, u"Nářadí"_s));
    fill();
    saveRegister();
    QLabel status(u"stav"_s);
    OpenedUrls opened;
    {
        TForm9SpNar window(true);
        window.ExportProgressLabel = &status;
        ASSERT_TRUE(window.ExportRegisterCsv());
    }
    const QByteArray upload = readFile(Globals.UploadDir + u"9-000008.csv"_s);
    EXPECT_TRUE(upload.startsWith("xwnb;ID;"));
    EXPECT_EQ(upload.count("\r\n"), 4);
    EXPECT_EQ(status.text(), u"stav"_s);
    EXPECT_TRUE(opened.urls.isEmpty());

    QFile::remove(Globals.UploadDir + u"9-000008.csv"_s);
    writeFile(RegisterJob::current().files().items, "nejde o tabulku");
    TForm9SpNar window(true);
    QString error;
    EXPECT_FALSE(window.ExportRegisterCsv(&error));
    EXPECT_TRUE(error.contains(u"000008"_s));
    EXPECT_FALSE(QFileInfo::exists(Globals.UploadDir + u"9-000008.csv"_s));
}

TEST_F(RegisterCsvTest, ATextBeginningWithAQuoteIsWrittenQuoted)
{
    AppendRow(rooms, { { u"NazevMist"_s, u"\"Sklad\" 2"_s } });
    AppendRow(items,
        { { u"idMist"_s, 1 }, { u"Nazev"_s, u"\"stolní lampa"_s }, { u"Vyrobce"_s, u"5\" kabel"_s },
            { u"Stav"_s, 1 } });
    const QStringList lines = RegisterCsvLines(u"s"_s, rooms, items, measurements);
    ASSERT_EQ(lines.size(), 2);
    const QStringList cells = lines[1].split(u';');
    EXPECT_EQ(cells[2], u"\"\"\"stolní lampa\""_s);
    EXPECT_EQ(cells[3], u"\"\"\"Sklad\"\" 2\""_s);
    // A quote inside a text is no start of a quoted cell.
    EXPECT_EQ(cells[6], u"5\" kabel"_s);
}
