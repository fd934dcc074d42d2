/*
 * Builds the print stream of a report from in-memory job tables, an ini settings file and page
 * text files, then compares its rows, turned into short strings, with the rows expected. The
 * fixture's openJob sets the current job and creates empty tables, so it has to run before a
 * helper that adds rows, writes files or asks for a heading. Tests then fill in data and call
 * build, which collects the current state into a source and returns the rows. Later tests pass the
 * same source to the paged print data and check page limits and the start page. The last ones
 * check the row and prefix parsers on their own.
 */
#include "printouts/PrintStreamBuilder.h"

#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// "code flag text", the field ends of table rows shown as "|".
QString Show(const StreamRow &row)
{
    // The text is copied because replace works in place. The last bar stays, so "a|b|" is two
    // ended fields while "ab" is plain text with no field end.
    QString text = row.text;
    text.replace(u"\r\n"_s, u"|"_s);
    return row.code + u' ' + row.flag + u' ' + text;
}

// The rows from 1 on without the filler rows and the end row that close every stream.
QStringList Content(const PrintStream &stream)
{
    // Rows are dropped from the back until one is neither the end row nor a filler. The break flag
    // is part of the test because a real first chapter also has a "1cab" row, shown as "1cab x
    // nic", and that one must stay. Row 0 is left out, so a stream of nothing but fillers gives an
    // empty list.
    size_t end = stream.rows.size();
    while (end > 1
        && (stream.rows[end - 1].code == u"0end"_s
            || (stream.rows[end - 1].code == u"1cab"_s && stream.rows[end - 1].flag == BreakFlag::BlockStart)))
        --end;
    QStringList shown;
    for (size_t r = 1; r < end; ++r)
        shown.append(Show(stream.rows[r]));
    return shown;
}

// The chapter heading of the current job, its number box changed as given; the defects heading
// in the variant of a periodic inspection.
QString Heading(int n, QChar first = {}, QChar second = {})
{
    // The text depends on the current job, so openJob must have run before. Defects tests rely on
    // the same variant number 1 that is passed here.
    QString h = n == 6 ? PickHeadingVariant(ReportText(n), 1) : ReportText(n);
    // A null character means "leave as it is". Heading(6, 'Z') changes just the first character
    // and Heading(3, {}, 'A') just the second, so the length stays the same and the heading must
    // have a character at the changed position.
    if (!first.isNull())
        h[0] = first;
    if (!second.isNull())
        h[1] = second;
    return h;
}

// Fixture with the tables of one job and the helpers that fill them and the job's files. The
// tables belong to the fixture, and a source made from it only borrows them.
class PrintStreamTest : public TessoraTest
{
protected:
    // Can be called again within a test: the nine listed tables are replaced by empty ones, so a
    // loop over cases starts each pass without the rows of the pass before. Pointers and
    // references to the earlier tables are then no longer valid.
    void openJob(int typAkce)
    {
        // The order number 42 comes back in file names, such as the "1-000042.txd" that the
        // unreadable page test looks for.
        SetJobContext(typAkce, 42, u"Dílna"_s);
        for (const Table t : { Table::Rozv1, Table::Rozv2, Table::Mist1, Table::Mist2, Table::Zav, Table::Mer1,
                 Table::Mer2, Table::Mereni, Table::Kontroly }) {
            auto &data = m_tables[size_t(t)];
            data = std::make_unique<ClientDataSet>();
            data->setFieldDefs(PageTables::Fields(t));
            data->CreateDataSet();
            // Rows are read in the order of this text field, which addRow fills with rising keys,
            // so the order of the addRow calls is the order in the printout.
            data->setIndexFieldNames(u"Sort"_s);
        }
    }

    // Needs openJob first, and one of the tables it creates; another slot holds null.
    ClientDataSet &table(Table t) { return *m_tables[size_t(t)]; }

    void addRow(Table t, const Values &values)
    {
        ClientDataSet &data = table(t);
        data.Append();
        // The number is padded with zeros to 15 digits because the field is compared as text:
        // without them "10" would sort before "2".
        data.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(data.RecordCount(), 15, 10, QChar(u'0')));
        for (const auto &[name, value] : values)
            data.FieldByName(name).setValue(value);
        data.Post();
    }

    void setting(const QString &section, const QString &key, const QString &value)
    {
        // The file name is taken from the current job, so a setting written before openJob would
        // go to another job or to none.
        IniFile(CurrentJobInitFile()).WriteString(section, key, value);
    }

    void writePage(int page, const QStringList &lines)
    {
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(WritePageText(PageTextFile(page), PageText::fromLines(lines)));
    }

    // Writes an embedded table as ini sections of key and value. The file name is derived from the
    // page's text file and the table number, so page and number must match the placeholder line in
    // the page text.
    void writeTable(int page, int number, const std::vector<std::pair<QString, Values>> &sections)
    {
        IniFile ini(PageTableFile(PageTextFile(page), number));
        // Declared after the ini object, so it is destroyed before it, while the object it refers
        // to still exists.
        IniFile::Batch batch(ini);
        // Numbers are given as plain ints and stored as decimal text, while texts go in as they
        // are, including the leading ">" that cells and titles carry.
        for (const auto &[section, values] : sections)
            for (const auto &[key, value] : values)
                ini.WriteString(section, key, value.toString());
    }

    PrintStreamSource source() const
    {
        PrintStreamSource s;
        // Read when the source is made, not in openJob, so a test may still change Globals.Job
        // between openJob and build, as the outline test does.
        s.job = Globals.Job;
        s.jobSettingsFile = CurrentJobInitFile();
        // Hands out plain pointers while ownership stays in m_tables. The source must not be used
        // after the next openJob or after the fixture is gone.
        auto at = [this](Table t) { return m_tables[size_t(t)].get(); };
        s.cdsRozv1 = at(Table::Rozv1);
        s.cdsRozv2 = at(Table::Rozv2);
        s.cdsMist1 = at(Table::Mist1);
        s.cdsMist2 = at(Table::Mist2);
        s.cdsZav = at(Table::Zav);
        s.cdsMer1 = at(Table::Mer1);
        s.cdsMer2 = at(Table::Mer2);
        s.cdsMereni = at(Table::Mereni);
        s.cdsKontroly = at(Table::Kontroly);
        return s;
    }

    PrintStream build(int subMode) const { return BuildPrintStreamRows(source(), subMode); }

    // A board and its circuits share the value of CisloMista. With zero circuits the board has no
    // detail rows, which prints the "3nic" row in place of a circuit table.
    void addBoard(int key, const QString &name, const QString &description, int circuits)
    {
        addRow(Table::Rozv1, { { u"CisloMista"_s, key }, { u"MistoMereni"_s, name }, { u"Popis"_s, description } });
        for (int c = 1; c <= circuits; ++c)
            addRow(Table::Rozv2,
                { { u"CisloMista"_s, key }, { u"JisteniObvodu"_s, u"B%1"_s.arg(c) },
                    { u"JmenoPopisObvodu"_s, u"okruh %1"_s.arg(c) }, { u"DimenzePrivodu"_s, u"CYKY"_s },
                    { u"IzolacniOdpor"_s, u"> 200"_s } });
    }

    // Rooms and appliances are tied by CisloMist, without the final "a" of the boards' key field.
    // The unit is stored on the room, not on the appliance, yet it is printed in the appliance
    // rows.
    void addRoom(int key, const QString &name, int appliances = 0)
    {
        addRow(Table::Mist1,
            { { u"CisloMist"_s, key }, { u"NazevProstoru"_s, name }, { u"Poznamka"_s, u"vlhké"_s },
                { u"MernaJednotka"_s, u"kW"_s } });
        for (int a = 1; a <= appliances; ++a)
            addRow(Table::Mist2,
                { { u"CisloMist"_s, key }, { u"PocetSpotrebicu"_s, a }, { u"PopisSpotrebice"_s, u"svítidlo"_s },
                    { u"IP"_s, u"44"_s }, { u"Nx"_s, 1 }, { u"P"_s, 1500 }, { u"OchNDN"_s, 2.5 } });
    }

private:
    // Indexed by the value of the Table enum, so the array has a slot for each known table. Slots
    // that openJob does not fill stay null.
    std::array<std::unique_ptr<ClientDataSet>, std::size(PageTables::AllTables)> m_tables;
};

// ---- Frame of every stream ----------------------------------------------------------------------

TEST_F(PrintStreamTest, AStreamOfNothingIsFilledToTenRowsAndEnds)
{
    openJob(1);
    const PrintStream stream = build(ReportSubMode::AttachmentE);
    // Row 0, nine fillers and the end row make 11; the end row comes on top of the ten the stream
    // is filled to.
    ASSERT_EQ(stream.rows.size(), 11u);
    EXPECT_EQ(Show(stream.rows[0]), u" x "_s);
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(Show(stream.rows[size_t(r)]), u"1cab a "_s) << r;
        EXPECT_EQ(stream.rows[size_t(r)].number, r);
    }
    EXPECT_EQ(Show(stream.rows[10]), u"0end A "_s);
}

// ---- Defects ------------------------------------------------------------------------------------

TEST_F(PrintStreamTest, EmptyDefectsSayNoneWereFound)
{
    openJob(1);
    // In this sub mode the heading begins with "Z" instead of its chapter number. The chapter
    // closes with two "6pod" rows, which the defect tests below have to allow for.
    EXPECT_EQ(Content(build(ReportSubMode::DefectsE)),
        QStringList({ u"6cap a "_s + Heading(6, u'Z'), u"6cab x "_s, u"6nul x Nebyly zjištěny."_s, u"6pod A "_s,
            u"6pod A "_s }));
}

TEST_F(PrintStreamTest, DefectRowsCarryPlaceNormTextNoteAndRemovalLines)
{
    struct Case
    {
        const char *name;
        Values defect;
        bool removalLines;
        QStringList rows; // after "6mis"
    };
    // 119 characters: 13 words fill the 77 columns of the first line exactly.
    const QString longText = QString(u"slovo "_s).repeated(20).trimmed();
    // Some rules behind the expected rows: norm and article are joined by two blanks and end in a
    // colon, a norm of blanks counts as empty, and the removal rows carry no text. In the wrapped
    // case 13 words of 5 letters and 12 blanks between them make 77, and the other 7 words go to a
    // second row.
    const std::vector<Case> cases = {
        { "norm only", { { u"Norma"_s, u"ČSN 33 2000"_s }, { u"Text"_s, u"vadná zásuvka"_s } }, false,
            { u"6csn x ČSN 33 2000:"_s, u"6rad x vadná zásuvka"_s, u"6spc A "_s } },
        { "article only", { { u"Clanek"_s, u"411.3"_s } }, false, { u"6csn x 411.3:"_s, u"6spc A "_s } },
        { "norm and article", { { u"Norma"_s, u"ČSN"_s }, { u"Clanek"_s, u"5"_s } }, false,
            { u"6csn x ČSN  5:"_s, u"6spc A "_s } },
        { "blank norm and article print no norm line", { { u"Norma"_s, u"  "_s } }, false, { u"6spc A "_s } },
        { "refinement and note", { { u"Upresneni"_s, u"u okna"_s }, { u"Poznamka"_s, u"opraveno"_s } }, false,
            { u"6upr x u okna"_s, u"6pzn x opraveno"_s, u"6spc A "_s } },
        { "trailing empty text lines are dropped", { { u"Text"_s, u"a\r\n\r\n   \r\n"_s } }, false,
            { u"6rad x a"_s, u"6spc A "_s } },
        { "removal lines when the job asks for them", {}, true,
            { u"6od1 x "_s, u"6od2 x "_s, u"6od3 x "_s, u"6spc A "_s } },
        { "wrapped text", { { u"Text"_s, longText } }, false,
            { u"6rad x "_s + QString(u"slovo "_s).repeated(13).trimmed(),
                u"6rad x "_s + QString(u"slovo "_s).repeated(7).trimmed(), u"6spc A "_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJob(1);
        // The setting is written as 0 too instead of being left out, so a 1 from an earlier case
        // cannot carry over.
        setting(u"Zavady"_s, u"TisknoutOdstranil"_s, c.removalLines ? u"1"_s : u"0"_s);
        Values defect = c.defect;
        defect.push_back({ u"Misto"_s, u"kuchyň"_s });
        addRow(Table::Zav, defect);
        const QStringList rows = Content(build(ReportSubMode::DefectsE));
        // Keeps the indexing of rows 2 and 3 within the list when the build gives too few rows.
        ASSERT_GE(rows.size(), 4);
        EXPECT_EQ(rows[2], u"6nic x "_s);
        EXPECT_EQ(rows[3], u"6mis x [1] kuchyň"_s);
        // Four rows in front (heading, "6cab", "6nic", "6mis") and two "6pod" rows behind are cut
        // off, six in all. For the blank norm case the list has 7 rows, so one is left: "6spc".
        EXPECT_EQ(rows.mid(4, rows.size() - 6), c.rows);
    }
}

TEST_F(PrintStreamTest, LaterDefectsOpenBlocksAndLongTextsMayBreakAfterThreeLines)
{
    openJob(1);
    const QString text = u"1\r\n2\r\n3\r\n4\r\n5"_s;
    addRow(Table::Zav, { { u"Misto"_s, u"A"_s }, { u"Text"_s, text } });
    addRow(Table::Zav, { { u"Misto"_s, u"B"_s } });
    const QStringList rows = Content(build(ReportSubMode::DefectsE));
    // The list starts after the heading, "6cab" and "6nic". The first place row has flag x and so
    // stays with the heading, while the second has a and opens a block. Text rows 1 to 3 have x,
    // rows 4 and 5 have b.
    EXPECT_EQ(rows.mid(3),
        QStringList({ u"6mis x [1] A"_s, u"6rad x 1"_s, u"6rad x 2"_s, u"6rad x 3"_s, u"6rad b 4"_s, u"6rad b 5"_s,
            u"6spc A "_s, u"6mis a [2] B"_s, u"6spc A "_s, u"6pod A "_s, u"6pod A "_s }));
}

// ---- Switchboards and rooms ---------------------------------------------------------------------

TEST_F(PrintStreamTest, SwitchboardsSubModeOpensEveryBoardAndPrintsTwoColumns)
{
    openJob(1);
    // Four description lines go in and three come out: "ř4" must not be printed.
    addBoard(1, u"R1 hlavní"_s, u"ř1\r\nř2\r\nř3\r\nř4"_s, 3);
    addBoard(2, u"R2"_s, {}, 0);
    // The circuits page left the detail filtered on its board: the build must see every board's
    // circuits and leave the filter as it was.
    ClientDataSet &circuits = table(Table::Rozv2);
    circuits.setFilter([](const RowView &row) { return row.integer(u"CisloMista"_s) == 1; });
    circuits.setFiltered(true);
    // The cursor is put on the third record, away from the start, so that the record number
    // checked after the build shows whether it was brought back.
    circuits.Last();

    const PrintStream stream = build(ReportSubMode::Switchboards);
    // The chapter heading is repeated for the second board, but the closing "3pod" comes once, at
    // the very end. In the circuit rows "-r" marks a row with more to follow and "-p" the last
    // one. The second board has neither description nor circuits, so "3nic" follows its name
    // directly.
    EXPECT_EQ(Content(stream),
        QStringList({ u"3cap a R. ROZVÁDĚČ"_s, u"3cab x "_s, u"3mis x [1] R1 hlavní"_s, u"3pop x ř1"_s, u"3pop x ř2"_s,
            u"3pop x ř3"_s, u"3tab x "_s, u"3rad-r x B1|okruh 1|"_s, u"3rad-r x B2|okruh 2|"_s,
            u"3rad-p b B3|okruh 3|"_s, u"3tap A "_s, u"3cap a R. ROZVÁDĚČ"_s, u"3cab x "_s, u"3mis a [2] R2"_s,
            u"3nic A "_s, u"3pod A "_s }));
    EXPECT_TRUE(circuits.filtered());
    EXPECT_EQ(circuits.RecordCount(), 3);
    EXPECT_EQ(circuits.RecNo(), 3);
}

TEST_F(PrintStreamTest, RoomPrintModesGroupRoomsUnderTheirBoards)
{
    struct Case
    {
        const char *name;
        int mode;
        std::vector<QString> boards;
        QStringList expected; // cap and mis rows only
    };
    openJob(1); // for the headings
    // Rooms belong to a board by name, not by key: the text before the first separator must be
    // equal. "A hlavní" gives "A", which takes "A-kuchyň" and "A pokoj" but not "AB1.sklep", whose
    // prefix is "AB1". A prefix of one letter also replaces the second character of the heading;
    // "AB1" leaves it alone. Room numbers start again at 1 in each chapter.
    const std::vector<Case> cases = {
        { "mode 1: all boards, then all rooms", 1, { u"A hlavní"_s, u"B"_s },
            { u"3cap "_s + Heading(3), u"3mis [1] A hlavní"_s, u"3mis [2] B"_s, u"4cap "_s + Heading(4),
                u"4mis [1] A-kuchyň"_s, u"4mis [2] B.sklad"_s, u"4mis [3] C garáž"_s, u"4mis [4] A pokoj"_s,
                u"4mis [5] AB1.sklep"_s } },
        { "mode 2: lettered chapters per board, then the rest", 2, { u"A hlavní"_s, u"B"_s },
            { u"3cap "_s + Heading(3, {}, u'A'), u"3mis [1] A hlavní"_s, u"4cap "_s + Heading(4, {}, u'A'),
                u"4mis [1] A-kuchyň"_s, u"4mis [2] A pokoj"_s, u"3cap "_s + Heading(3, {}, u'B'), u"3mis [1] B"_s,
                u"4cap "_s + Heading(4, {}, u'B'), u"4mis [1] B.sklad"_s, u"4cap "_s + Heading(4),
                u"4mis [1] C garáž"_s, u"4mis [2] AB1.sklep"_s } },
        { "mode 2: a long board prefix groups but keeps the numbers", 2, { u"AB1 hlavní"_s },
            { u"3cap "_s + Heading(3), u"3mis [1] AB1 hlavní"_s, u"4cap "_s + Heading(4), u"4mis [1] AB1.sklep"_s,
                u"4cap "_s + Heading(4), u"4mis [1] A-kuchyň"_s, u"4mis [2] B.sklad"_s, u"4mis [3] C garáž"_s,
                u"4mis [4] A pokoj"_s } },
        { "mode 2 without boards: heading of III, every room in IV", 2, {},
            { u"3cap "_s + Heading(3), u"4cap "_s + Heading(4), u"4mis [1] A-kuchyň"_s, u"4mis [2] B.sklad"_s,
                u"4mis [3] C garáž"_s, u"4mis [4] A pokoj"_s, u"4mis [5] AB1.sklep"_s } },
        { "mode 3: one chapter III per board, then all rooms", 3, { u"A"_s, u"B"_s },
            { u"3cap "_s + Heading(3), u"3mis [1] A"_s, u"3cap "_s + Heading(3), u"3mis [1] B"_s,
                u"4cap "_s + Heading(4), u"4mis [1] A-kuchyň"_s, u"4mis [2] B.sklad"_s, u"4mis [3] C garáž"_s,
                u"4mis [4] A pokoj"_s, u"4mis [5] AB1.sklep"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJob(1);
        setting(u"eMist"_s, u"TiskRezim"_s, QString::number(c.mode));
        int key = 0;
        for (const QString &board : c.boards)
            addBoard(++key, board, {}, 0);
        // The two rooms of board A are the first and the fourth, so grouping changes the order and
        // differs visibly from a plain listing.
        addRoom(1, u"A-kuchyň"_s);
        addRoom(2, u"B.sklad"_s);
        addRoom(3, u"C garáž"_s);
        addRoom(4, u"A pokoj"_s);
        addRoom(5, u"AB1.sklep"_s);
        const PrintStream stream = build(ReportSubMode::Report);
        EXPECT_EQ(stream.roomPrintMode, c.mode);
        // The full report has other chapters too, so headings outside III and IV are skipped. For
        // place rows just the first field is taken, since a room row also carries its note field.
        QStringList shown;
        for (const StreamRow &row : stream.rows)
            if (row.kind() == u"cap" && (row.chapter() == u'3' || row.chapter() == u'4'))
                shown.append(row.code + u' ' + row.text);
            else if (row.kind() == u"mis")
                shown.append(row.code + u' ' + row.field(1));
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(PrintStreamTest, RoomsWithNoMatchAddNoChapterWhenRoomsArePrintedByBoard)
{
    openJob(1);
    setting(u"eMist"_s, u"TiskRezim"_s, u"2"_s);
    addBoard(1, u"X rozvaděč"_s, {}, 0);
    const QStringList rows = Content(build(ReportSubMode::Report));
    // No room at all: the board's chapter IV is left out, the rest pass still shows its frame.
    const qsizetype firstIV = rows.indexOf(u"4cap a "_s + Heading(4));
    ASSERT_GE(firstIV, 0);
    // Counting this row finds an extra chapter IV even if its heading had a letter put in, which
    // the search for the plain heading would miss.
    EXPECT_EQ(rows.count(u"4cab x "_s), 1);
    EXPECT_EQ(rows.mid(firstIV, 3), QStringList({ u"4cap a "_s + Heading(4), u"4cab x "_s, u"4pod A "_s }));
}

TEST_F(PrintStreamTest, ApplianceRowsCarryTheirFieldsAndTheRoomUnit)
{
    for (const bool notes : { false, true }) {
        SCOPED_TRACE(notes);
        openJob(1);
        setting(u"eMist"_s, u"TiskPozn"_s, notes ? u"1"_s : u"0"_s);
        addRoom(1, u"dílna"_s, 3);
        addRoom(2, u"sklad"_s, 0);
        const QStringList rows = Content(build(ReportSubMode::Report));
        const qsizetype at = rows.indexOf(u"4cab x "_s);
        ASSERT_GE(at, 0);
        const QString note = notes ? u"vlhké"_s : QString();
        // Nine rows: the first room with its table head, three appliances and table end, the
        // second room with "4nic", and the chapter end. With notes switched off the note field
        // stays, but empty, so later fields keep their positions. The number 2.5 is printed with a
        // decimal comma.
        EXPECT_EQ(rows.mid(at + 1, 9),
            QStringList(
                { u"4mis x [1] dílna|"_s + note + u'|', u"4tab x "_s, u"4rad-r x 1|svítidlo|44|1|1500|2,5||kW|"_s,
                    u"4rad-r x 2|svítidlo|44|1|1500|2,5||kW|"_s, u"4rad-p b 3|svítidlo|44|1|1500|2,5||kW|"_s,
                    u"4tap A "_s, u"4mis a [2] sklad|"_s + note + u'|', u"4nic A "_s, u"4pod A "_s }));
    }
}

TEST_F(PrintStreamTest, ReportSwitchboardsHaveFourColumnsAndTheColumnSetting)
{
    openJob(1);
    setting(u"eRozv"_s, u"Sloupce"_s, u"2"_s);
    addBoard(1, u"R1"_s, {}, 1);
    const PrintStream stream = build(ReportSubMode::Report);
    EXPECT_EQ(stream.columnSetting, 2);
    // The full report adds the cable and insulation fields to the two that the switchboards sub
    // mode prints. A single circuit is the last row, "-p", but has flag x, unlike the third of
    // three above, which has b.
    const QStringList rows = Content(stream);
    EXPECT_TRUE(rows.contains(u"3rad-p x B1|okruh 1|CYKY|> 200|"_s)) << rows.join(u'\n').toStdString();
}

// ---- Text pages and embedded tables -------------------------------------------------------------

TEST_F(PrintStreamTest, TextPageLinesFollowTheirHeadingAndMayBreakFromLineFour)
{
    openJob(1);
    writePage(1, { u"první"_s, u"\x02tučně\x02"_s, u"3"_s, u"4"_s });
    const QStringList rows = Content(build(ReportSubMode::Report));
    // Lines without a format prefix get "00000>", and the \x02 marks pass through unchanged. The
    // fourth line is the first with flag b, the same limit of three as for defect texts.
    EXPECT_EQ(rows.mid(0, 8),
        QStringList({ u"1cap a "_s + Heading(1), u"1cab x nic"_s, u"1txt x 00000>první"_s,
            u"1txt x 00000>\x02tučně\x02"_s, u"1txt x 00000>3"_s, u"1txt b 00000>4"_s, u"1pod A "_s, u"1pod A "_s }));
}

// The rows of page 2 between its heading rows and its end rows.
QStringList PageTwoBody(const QStringList &rows)
{
    // Takes it that chapter 2 comes first, as in the Simple sub mode, so that rows 0 and 1 are its
    // heading rows. If the end row is not found, indexOf gives -1 and the result is empty.
    const qsizetype end = rows.indexOf(u"2pod A "_s);
    return end < 2 ? QStringList() : rows.mid(2, end - 2);
}

TEST_F(PrintStreamTest, EmbeddedTablesPrintTitleHeadersRowsAndNote)
{
    struct Case
    {
        const char *name;
        QString title;
        bool headers;
        QString note;
        int filledRows;
        QStringList rows;
    };
    // Widths 61 and 33 give (61 - 5) / 7 = 8 and (33 - 5) / 7 = 4 characters, plus one blank after
    // each cell, so a row has 14. The unit counts within the width: "1 V" is set right in 4
    // characters. The third data row has no value in column 2 and therefore no unit. Data rows are
    // marked "-1" for the first and "-2" for later ones, with "p" on the last.
    const std::vector<Case> cases = {
        { "title, headers, three data rows, note", u">Měření"_s, true, u">konec"_s, 5,
            { u"2txt x 01000>Měření"_s, u"2txt x 00000>"_s, u"2txz x Obvod       U "_s, u"2txz x d           V "_s,
                u"2txr-1r x x1        1 V "_s, u"2txr-2r x x2        2 V "_s, u"2txr-2p b x3            "_s,
                u"2txt x 00000>"_s, u"2txt x 00000>konec"_s } },
        { "no title and empty headers start with the data", u"> "_s, false, u">"_s, 3,
            { u"2txr-1p x x1        1 V "_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJob(1);
        // The first two table rows are headers, so the placeholder gets the filled rows less two:
        // 5 filled rows announce 3 data rows.
        writePage(2, { TablePlaceholderLine(1, c.filledRows - 2, 2) });
        const QString h1 = c.headers ? u">Obvod"_s : u">"_s;
        const QString h2 = c.headers ? u">d"_s : u">"_s;
        const QString u1 = c.headers ? u">U"_s : u">"_s;
        const QString u2 = c.headers ? u">V"_s : u">"_s;
        // The column sections are the same size in both cases. With NeprRadku 3, Row4 and Row5 are
        // in the file but past the filled rows, so the second case prints "x1" alone. The leading
        // ">" is dropped on loading while a blank behind it is kept, which is why "> V" prints as
        // " V".
        writeTable(2, 1,
            { { u"TABULKA"_s,
                  { { u"Nazev"_s, c.title }, { u"Pozn"_s, c.note }, { u"NeprRadku"_s, c.filledRows },
                      { u"PocSloupcu"_s, 2 } } },
                { u"Sloupec1"_s,
                    { { u"Width"_s, 61 }, { u"Row1"_s, h1 }, { u"Row2"_s, h2 }, { u"Row3"_s, u">x1"_s },
                        { u"Row4"_s, u">x2"_s }, { u"Row5"_s, u">x3"_s } } },
                { u"Sloupec2"_s,
                    { { u"Width"_s, 33 }, { u"Alignment"_s, u"RightJustify"_s }, { u"TextAfter"_s, u"> V"_s },
                        { u"Row1"_s, u1 }, { u"Row2"_s, u2 }, { u"Row3"_s, u">1"_s }, { u"Row4"_s, u">2"_s } } } });
        EXPECT_EQ(PageTwoBody(Content(build(ReportSubMode::Simple))), c.rows);
    }
}

TEST_F(PrintStreamTest, BrokenPlaceholdersAndMissingTablesGiveNoRows)
{
    const std::vector<std::pair<const char *, QString>> cases = {
        { "no code", u"\x03{TABULKA - 1 řádek, 1 sloupec zobrazení}\x03"_s },
        { "code not a number", u"\x03{TABULKA - 1 řádek [kód xy] zobrazení}\x03"_s },
        { "code zero", u"\x03{TABULKA - 1 řádek [kód 00] zobrazení}\x03"_s },
        { "no table file", TablePlaceholderLine(7, 1, 1) },
    };
    for (const auto &[name, line] : cases) {
        SCOPED_TRACE(name);
        openJob(1);
        writePage(2, { line, u"za tabulkou"_s });
        // Table 1 does exist, so a placeholder with a broken code that fell back to it would give
        // rows. The last case names table 7, for which there is no file.
        writeTable(2, 1, { { u"TABULKA"_s, { { u"NeprRadku"_s, 3 }, { u"PocSloupcu"_s, 1 } } } });
        const QStringList rows = Content(build(ReportSubMode::Simple));
        ASSERT_GE(rows.size(), 3);
        // Rows 0 and 1 are the chapter's heading rows, so finding the next text line at index 2
        // shows that the placeholder line left no row, not even an empty one.
        EXPECT_EQ(rows[2], u"2txt x 00000>za tabulkou"_s);
    }
}

TEST(FormatTableCellTest, CellsAreCutAndPaddedByTheirAlignment)
{
    struct Case
    {
        const char *name;
        int width;
        QString alignment;
        QString value;
        int row;
        QString expected;
    };
    // Width 40 px holds (40 - 5) / 7 = 5 characters; 44 px rounds 5.57 to 6.
    const std::vector<Case> cases = {
        { "left", 40, u"LeftJistify"_s, u"ab"_s, 3, u"ab V  "_s },
        { "unknown alignment is left", 40, u"Vlevo"_s, u"abcdefg"_s, 1, u"abcde "_s },
        { "right", 40, u"RightJustify"_s, u"ab"_s, 1, u"   ab "_s },
        { "right cuts from the start", 40, u"RightJustify"_s, u"abcdefg"_s, 1, u"abcde "_s },
        { "rounded width", 44, u""_s, u"a"_s, 2, u"a      "_s },
        { "centre", 40, u"Center"_s, u"ab"_s, 1, u"  ab  "_s },
        { "centre one over", 40, u"Center"_s, u"abcdef"_s, 1, u"abcde "_s },
        { "centre two over", 40, u"Center"_s, u"abcdefg"_s, 1, u"abcde "_s },
        { "centre far over has no negative indent", 40, u"Center"_s, u"abcdefghij"_s, 1, u"abcde "_s },
        { "unit only after a value in a data row", 40, u""_s, u"  "_s, 3, u"      "_s },
        { "no unit in heading rows", 40, u""_s, u"ab"_s, 2, u"ab    "_s },
        { "a zero width leaves the blank", 0, u""_s, u"ab"_s, 1, u" "_s },
        { "a damaged negative width is zero", std::numeric_limits<int>::min(), u"Center"_s, u"ab"_s, 1, u" "_s },
        { "a damaged huge width stays a bounded cell", std::numeric_limits<int>::max(), u"RightJustify"_s, u"ab"_s,
            1, QString(998, u' ') + u"ab "_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmbeddedTable table;
        // With three filled rows, rows 1 and 2 are heading rows and row 3 is the data row, the one
        // where a unit may follow.
        table.filledRows = 3;
        EmbeddedTableColumn column;
        column.width = c.width;
        column.alignment = c.alignment;
        column.textAfter = u" V"_s;
        column.rows = { QString(), QString(), QString() };
        // Row numbers count from 1 but the vector from 0. The cases have to stay within rows 1 to
        // 3, the size set just above.
        column.rows[c.row - 1] = c.value;
        table.columns.push_back(column);
        EXPECT_EQ(FormatTableCell(table, 1, c.row), c.expected);
    }
}

TEST_F(PrintStreamTest, DamagedTableCountsAreBounded)
{
    openJob(1);
    const QString file = PageTableFile(PageTextFile(2), 1);
    writeTable(2, 1, { { u"TABULKA"_s, { { u"NeprRadku"_s, u"2000000000"_s }, { u"PocSloupcu"_s, u"-4"_s } } } });
    const std::optional<EmbeddedTable> table = EmbeddedTable::load(file);
    ASSERT_TRUE(table);
    // Two billion rows in the file must not lead to a loop or an allocation of that size, and a
    // negative column count must give no columns while the table still loads.
    EXPECT_LE(table->filledRows, 9999);
    EXPECT_TRUE(table->columns.empty());
}

// ---- Report types -------------------------------------------------------------------------------

TEST_F(PrintStreamTest, ChaptersFollowTheReportTypeAndSubMode)
{
    struct Case
    {
        const char *name;
        int typAkce;
        int subMode;
        QStringList headings; // code and text of the cap rows
    };
    // The digit in the code names the kind of chapter, not its printed number: in the H report
    // "7cap" is headed 3 and "6cap" is headed 4. The S report uses code 8 for both of its first
    // two chapters.
    const std::vector<Case> cases = {
        { "E report", 1, ReportSubMode::Report,
            { u"1cap 1"_s, u"2cap 2"_s, u"3cap 3"_s, u"4cap 4"_s, u"5cap 5"_s, u"6cap 6"_s, u"7cap 7"_s } },
        { "E simple", 1, ReportSubMode::Simple, { u"2cap P"_s, u"7cap Z"_s } },
        { "E attachment", 1, ReportSubMode::AttachmentE, {} },
        { "H report", 2, ReportSubMode::Report, { u"1cap 1"_s, u"2cap 2"_s, u"7cap 3"_s, u"6cap 4"_s, u"5cap 5"_s } },
        { "H defects", 2, ReportSubMode::Defects, { u"6cap Z"_s } },
        { "H attachment", 2, ReportSubMode::Attachment, {} },
        { "S report (empty text 5 left out)", 3, ReportSubMode::Report,
            { u"8cap 1"_s, u"8cap 2"_s, u"6cap 3"_s, u"4cap 4"_s } },
        { "S defects", 3, ReportSubMode::Defects, { u"6cap Z"_s } },
        { "register type: annex text only", 4, ReportSubMode::Report, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJob(c.typAkce);
        QStringList headings;
        // The stream is a temporary, but it lives until the loop ends because rows is a data
        // member of it. A function returning a reference to the rows would not give that guarantee
        // in C++ before C++23.
        for (const StreamRow &row : build(c.subMode).rows)
            if (row.kind() == u"cap")
                headings.append(row.code + u' ' + row.text.left(1));
        EXPECT_EQ(headings, c.headings);
    }
}

TEST_F(PrintStreamTest, MachineReportTakesTextFiveOnlyWhenItHasText)
{
    openJob(3);
    // The counterpart of the S report case above, where page 5 has no text and the last chapter is
    // "4cap".
    writePage(5, { u"závěr"_s });
    QStringList codes;
    for (const StreamRow &row : build(ReportSubMode::Report).rows)
        if (row.kind() == u"cap")
            codes.append(row.code);
    EXPECT_EQ(codes.last(), u"5cap"_s);
}

TEST_F(PrintStreamTest, RegisterAnnexHasNoFrameRows)
{
    openJob(4);
    writePage(0, { u"příloha"_s });
    // Page 0 gives code "0txt", which the trimming in Content leaves in place because it strips
    // "0end" alone. One row in the list means that no heading and no closing row was added.
    const QStringList rows = Content(build(ReportSubMode::Report));
    EXPECT_EQ(rows, QStringList({ u"0txt x 00000>příloha"_s }));
}

TEST_F(PrintStreamTest, OutlineChaptersFollowTheirKinds)
{
    openJob(8); // V
    // Set after openJob and before build, since the source takes the job when it is made. Entries
    // count from 1, and DefectsChapter is the index of the "zav" entry.
    Globals.Job.ChapterOutlineCount = 3;
    Globals.Job.ChapterOutline[1] = { u"txt"_s, u"Úvod"_s, u"1. ÚVOD"_s };
    Globals.Job.ChapterOutline[2] = { u"zav"_s, u"Závady"_s, u"2. ZÁVADY"_s };
    Globals.Job.ChapterOutline[3] = { u"xyz"_s, u"Jiné"_s, u"3. JINÉ"_s };
    Globals.Job.DefectsChapter = 2;
    // The "txt" chapter takes its own number as code, "zav" takes 6 wherever it stands, and the
    // unknown kind "xyz" adds no chapter. The Defects sub mode keeps the "zav" chapter alone.
    for (const auto &[subMode, expected] :
        std::vector<std::pair<int, QStringList>> { { ReportSubMode::Report, { u"1cap"_s, u"6cap"_s } },
            { ReportSubMode::Defects, { u"6cap"_s } }, { ReportSubMode::Attachment, {} } }) {
        QStringList codes;
        for (const StreamRow &row : build(subMode).rows)
            if (row.kind() == u"cap")
                codes.append(row.code);
        EXPECT_EQ(codes, expected) << subMode;
    }
}

TEST_F(PrintStreamTest, LightningObjectRowsPairMaterialsWithElectrodes)
{
    openJob(2);
    addRow(Table::Mer1,
        { { u"CisloObjektu"_s, 1 }, { u"NazevObjektu"_s, u"dům"_s }, { u"PocetJimacu"_s, 2 }, { u"PocetSvodu"_s, 4 },
            { u"MatPrurez1"_s, u"FeZn 8"_s }, { u"MatPrurez2"_s, u"AlMgSi"_s }, { u"Namereno"_s, 1.5 } });
    // The three objects cover more materials than electrodes, none of one and none of the other.
    // The total row "CELKEM" follows the electrodes, so an object takes as many rows as the larger
    // of materials and electrodes + 1: 2 for the first, 3 for the second, 4 for the third.
    addRow(Table::Mer2, { { u"CisloObjektu"_s, 1 }, { u"Zemnic"_s, u"Z1"_s }, { u"Odpor"_s, 3.2 } });
    addRow(Table::Mer1,
        { { u"CisloObjektu"_s, 2 }, { u"NazevObjektu"_s, u"garáž"_s }, { u"MatPrurez1"_s, u"a"_s },
            { u"MatPrurez2"_s, u"b"_s }, { u"MatPrurez3"_s, u"c"_s } });
    addRow(Table::Mer1, { { u"CisloObjektu"_s, 3 }, { u"NazevObjektu"_s, u"kůlna"_s } });
    for (int e = 1; e <= 3; ++e)
        addRow(Table::Mer2, { { u"CisloObjektu"_s, 3 }, { u"Zemnic"_s, u"Z%1"_s.arg(e) }, { u"Odpor"_s, e } });

    QStringList rows;
    for (const StreamRow &row : build(ReportSubMode::Report).rows)
        if (row.chapter() == u'7')
            rows.append(Show(row));
    // The three suffix letters describe the three column groups of a row: "r" means more entries
    // follow, "p" the last entry, "x" nothing left and "c" the total. In "xpc" the counts are
    // done, the last material is printed and the total stands beside it. Without electrodes the
    // total moves up to the first row, "prc".
    EXPECT_EQ(rows,
        QStringList({ u"7cap a "_s + Heading(3), u"7cab x "_s, u"7obj x [1] dům"_s, u"7tab x "_s,
            u"7rad-prp x 2|4|  FeZn 8|  Z1|3,2|"_s, u"7rad-xpc x ||  AlMgSi|CELKEM|1,5|"_s, u"7tap A "_s,
            u"7obj a [2] garáž"_s, u"7tab x "_s, u"7rad-prc x ||  a|CELKEM||"_s, u"7rad-xrx x ||  b|||"_s,
            u"7rad-xpx x ||  c|||"_s, u"7tap A "_s, u"7obj a [3] kůlna"_s, u"7tab x "_s, u"7rad-ppr x ||  |  Z1|1|"_s,
            u"7rad-xxr b |||  Z2|2|"_s, u"7rad-xxp b |||  Z3|3|"_s, u"7rad-xxc b |||CELKEM||"_s, u"7tap A "_s,
            u"7pod A "_s }));
}

TEST_F(PrintStreamTest, MachineTablesListItemsOrEndAtOnceWhenEmpty)
{
    openJob(3);
    for (int i = 1; i <= 3; ++i)
        addRow(Table::Kontroly, { { u"Polozka"_s, u"k%1"_s.arg(i) }, { u"Hodnota"_s, u"vyhovuje"_s } });
    QStringList rows;
    for (const StreamRow &row : build(ReportSubMode::Report).rows)
        if (row.chapter() == u'8')
            rows.append(Show(row));
    // Mereni has no rows, so the first chapter goes from its heading rows straight to two "8pod-1"
    // rows, without table head or end. The number after the dash tells the two tables apart, since
    // both use chapter code 8.
    EXPECT_EQ(rows,
        QStringList({ u"8cap a "_s + Heading(1), u"8cab x "_s, u"8pod-1 A "_s, u"8pod-1 A "_s,
            u"8cap a "_s + Heading(2), u"8cab x "_s, u"8tab-2 x "_s, u"8rad-2r x k1|vyhovuje||"_s,
            u"8rad-2r x k2|vyhovuje||"_s, u"8rad-2p b k3|vyhovuje||"_s, u"8tap-2 A "_s, u"8pod-2 A "_s }));
}

// ---- The print data as the print window uses it ------------------------------------------------

TEST_F(PrintStreamTest, SwitchboardsDocumentGivesEveryBoardItsOwnPage)
{
    openJob(1);
    for (int b = 1; b <= 3; ++b)
        addBoard(b, u"R%1"_s.arg(b), u"popis"_s, 2 + b);
    TFormTiskD data;
    BuildPrintStream(data, ReportSubMode::Switchboards, source(), {});
    ASSERT_EQ(data.PageCount(), 4);
    // Pages count from 1 and the boards begin on page 2, so page 2 shows board 1. The board name
    // is the third row of its page, after the heading and the "3cab" row.
    for (int page = 2; page <= 4; ++page) {
        EXPECT_EQ(data.Row(data.FirstRow(page)).text, u"R. ROZVÁDĚČ"_s) << page;
        EXPECT_EQ(data.Row(data.FirstRow(page) + 2).text, u"[%1] R%1"_s.arg(page - 1)) << page;
    }
    // The same stream in the full report runs the boards on.
    BuildPrintStream(data, ReportSubMode::Report, source(), {});
    EXPECT_EQ(data.PageCount(), 2);
}

TEST_F(PrintStreamTest, PreviewOpensAtTheChapterTheUserCameFrom)
{
    openJob(1);
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines.append(u"řádek %1"_s.arg(i));
    writePage(1, lines);
    addRow(Table::Zav, { { u"Misto"_s, u"sklep"_s } });
    TFormTiskD data;
    // The last but one entry of the history decides. In the second case that is 2, and the older 6
    // has no effect. When it is 0 the preview opens on page 1.
    const std::vector<std::pair<QStringList, QString>> cases = {
        { { u"0"_s, u"6"_s, u"104"_s }, u"6cap"_s },
        { { u"6"_s, u"2"_s, u"104"_s }, u"2cap"_s },
        { { u"0"_s, u"104"_s }, QString() },
    };
    for (const auto &[history, code] : cases) {
        BuildPrintStream(data, ReportSubMode::Report, source(), history);
        const int start = data.StartPage();
        if (code.isEmpty()) {
            EXPECT_EQ(start, 1);
            continue;
        }
        // The search has no upper limit, so the code must occur in the stream. The E report has
        // both "2cap" and "6cap", even where a chapter is empty.
        int row = 1;
        while (data.Row(row).code != code)
            ++row;
        EXPECT_GE(row, data.FirstRow(start)) << code.toStdString();
        EXPECT_LE(row, data.LastRow(start)) << code.toStdString();
        EXPECT_GT(start, 2) << code.toStdString(); // the long text page pushes it back
    }
}

TEST_F(PrintStreamTest, UnreadablePageTextIsReportedAndLeftOut)
{
    openJob(1);
    // A folder where the page text should be: it exists but no text can be read from it.
    ASSERT_TRUE(QDir().mkpath(PageTextFile(1)));
    writePage(2, { u"text"_s });
    const PrintStream stream = build(ReportSubMode::Report);
    ASSERT_EQ(stream.errors.size(), 1);
    EXPECT_TRUE(stream.errors.first().contains(u"1-000042.txd"_s)) << stream.errors.first().toStdString();
    const QStringList rows = Content(stream);
    // In the rows an unreadable page looks the same as an empty one, so the errors list is what
    // tells the two apart.
    EXPECT_EQ(rows.mid(0, 4), QStringList({ u"1cap a "_s + Heading(1), u"1cab x nic"_s, u"1pod A "_s, u"1pod A "_s }));
    EXPECT_TRUE(rows.contains(u"2txt x 00000>text"_s)) << "the build goes on after the unreadable file";
}

TEST_F(PrintStreamTest, UnreadableJobSettingsFileIsReportedForEveryReportType)
{
    // The title page and the chapter options come from the job settings file; a report built
    // while it cannot be read must say so rather than print without them.
    for (const auto &[name, typAkce] :
        std::vector<std::pair<const char *, int>> { { "E", 1 }, { "H", 2 }, { "S", 3 }, { "register", 4 }, { "V", 8 } }) {
        SCOPED_TRACE(name);
        openJob(typAkce);
        const QString file = CurrentJobInitFile();
        ASSERT_TRUE(QDir().mkpath(file));
        const PrintStream stream = build(ReportSubMode::Report);
        // Exactly one entry is expected, so the same unreadable file must not be reported again
        // for further settings.
        ASSERT_EQ(stream.errors.size(), 1);
        EXPECT_TRUE(stream.errors.first().contains(QFileInfo(file).fileName())) << stream.errors.first().toStdString();
        EXPECT_EQ(stream.rows.back().code, u"0end"_s) << "the build goes on";
        // The folder has to go before the second build, which then finds no file at all. This
        // separates a file that cannot be read from one that was never written.
        ASSERT_TRUE(QDir(file).removeRecursively());
        EXPECT_TRUE(build(ReportSubMode::Report).errors.isEmpty()) << "a missing file is no error";
    }
}

// ---- Stream rows --------------------------------------------------------------------------------

TEST(StreamRowTest, FieldsAndCodePartsAreReadAsThePainterNeedsThem)
{
    // The text ends with a field end, which must not add an empty sixth field, while the empty
    // third field has to be kept. Fields count from 1, so field(0) and field(6) are both outside
    // and give an empty string, but suffixAt counts from 0.
    const StreamRow row { 5, u"7rad-prc"_s, BreakFlag::Keep, u"2|4||  Z1|3,2|"_s.replace(u'|', u"\r\n"_s) };
    EXPECT_EQ(row.chapter(), u'7');
    EXPECT_EQ(row.kind(), u"rad");
    EXPECT_EQ(row.suffix(), u"prc");
    EXPECT_EQ(row.suffixAt(2), u'c');
    EXPECT_TRUE(row.suffixAt(3).isNull());
    EXPECT_EQ(row.fields(), QStringList({ u"2"_s, u"4"_s, QString(), u"  Z1"_s, u"3,2"_s }));
    EXPECT_EQ(row.field(4), u"  Z1"_s);
    EXPECT_EQ(row.field(6), QString());
    EXPECT_EQ(row.field(0), QString());

    // A code without a dash has no suffix, and a text without a field end is read as one single
    // field.
    const StreamRow plain { 1, u"6cap"_s, BreakFlag::BlockStart, u"6. ZÁVADY"_s };
    EXPECT_TRUE(plain.suffix().isEmpty());
    EXPECT_EQ(plain.fields(), QStringList({ u"6. ZÁVADY"_s }));
    EXPECT_EQ(plain.field(1), u"6. ZÁVADY"_s);
}

TEST(BoardPrefixTest, PrefixEndsAtTheFirstSeparator)
{
    // Blank, "-" and "." end the prefix, whichever comes first: "RA1-2.patro" stops at the dash
    // and gives "RA1". A text with no separator is its own prefix, and a leading blank gives an
    // empty one.
    const std::vector<std::pair<QString, QString>> cases = {
        { u"A hlavní"_s, u"A"_s },
        { u"RA1-2.patro"_s, u"RA1"_s },
        { u"B.1 x"_s, u"B"_s },
        { u"RH"_s, u"RH"_s },
        { u" úvodní mezera"_s, QString() },
        { QString(), QString() },
    };
    for (const auto &[text, prefix] : cases)
        EXPECT_EQ(BoardPrefix(text), prefix) << text.toStdString();
}

} // namespace
