/*
 * Checks that switchboards and their circuits survive the trip through a transfer file, an
 * ini-style text in code page 1250 with a section of counts and one section per row. The first
 * fixture writes such files by hand and runs the two import steps, read and then append, on bare
 * in-memory tables. The second opens a real job and presses the export and import buttons of the
 * page, so the messages to the user are covered too. Throughout, an import that fails must leave
 * both tables as they were, and imported circuits must follow the new keys of their switchboards.
 */
#include "editor/SwitchboardTransfer.h"

#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "editor/Form3rozv.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/SafeFile.h"

#include "TablePageFixture.h"

#include <QDir>
#include <QFile>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The switchboard and circuit tables of a job, as the job document makes them.
struct Tables
{
    Tables()
    {
        for (auto [table, kind] :
            { std::pair { &boards, PageTables::Table::Rozv1 }, std::pair { &circuits, PageTables::Table::Rozv2 } }) {
            // The fields and the index are set before CreateDataSet, so the empty table comes up
            // with both in place.
            table->setFieldDefs(PageTables::Fields(kind));
            table->setIndexFieldNames(PageTables::IndexField(kind));
            table->CreateDataSet();
        }
    }
    ClientDataSet boards;
    ClientDataSet circuits;
};

class SwitchboardTransferFileTest : public TessoraTest
{
protected:
    QString path() const { return dataPath(u"Elektro/rozv.exp"_s); }
    void writeTransfer(const QString &text) const { writeFile(dataPath(u"Elektro/rozv.exp"_s), EncodeCp1250(text)); }

    // Reads and appends; the error, empty on success.
    QString import(Tables &tables) const
    {
        // The read step gets the tables as well as the path and hands back the contents without
        // adding rows; only the second step appends. A failure that gives no text is returned as
        // "(no message)", since an empty string would pass for success here.
        QString error;
        const auto contents = ReadSwitchboardTransferFile(path(), tables.boards, tables.circuits, &error);
        if (!contents)
            return error.isEmpty() ? u"(no message)"_s : error;
        if (!AppendSwitchboardTransfer(*contents, tables.boards, tables.circuits, &error))
            return error.isEmpty() ? u"(no message)"_s : error;
        return {};
    }
};

// The section number and the key are separate arguments, so a test can leave gaps in the numbering
// or reuse a key. All four texts go into one arg call, which fills the places in a single pass, so
// a percent sign in a name is not taken for a place.
QString board(int n, const QString &key, const QString &name, const QString &defect = u"0"_s)
{
    return u"[cdsRozv1-%1]\r\nCisloMista=%2\r\nSort=x\r\nMistoMereni=%3\r\nPopis=\r\nZavada=%4\r\nTlacitkoCopy=0\r\n"_s
        .arg(QString::number(n), key, name, defect);
}

// Carries two special spellings of the format: the marker that stands for a null field, and a
// leading ">" that keeps the blanks after it from being lost. The ">" is not part of the value,
// which comes back as 16 blanks and "0,5".
QString circuit(int n, const QString &boardKey, const QString &name, const QString &defect = u"0"_s)
{
    return u"[cdsRozv2-%1]\r\nCisloMista=%2\r\nSort=y\r\nJisteniObvodu=B16\r\nJmenoPopisObvodu=%3\r\n"
           u"DimenzePrivodu=#xwSpecCode#@#Null#@\r\nIzolacniOdpor=>                0,5\r\nZavada=%4\r\nTlacitkoCopy=0\r\n"_s
               .arg(QString::number(n), boardKey, name, defect);
}

// The counts are given freely and need not match the sections that follow, which several cases
// depend on.
QString counts(int boards, int circuits)
{
    return u"[ID]\r\nCislo=000007\r\n[Poc]\r\ncdsRozv1=%1\r\ncdsRozv2=%2\r\n"_s.arg(boards).arg(circuits);
}

// Reads a field over all rows, not just those the current filter shows; the guard has to live
// until the loop is done. Null appears as "(null)", so it can't be mistaken for an empty text.
QStringList values(ClientDataSet &table, const QString &field)
{
    const ShowAllRows all(table);
    QStringList texts;
    for (int i = 0; i < table.visibleCount(); ++i)
        texts << (table.visibleRow(i).isNull(field) ? u"(null)"_s : table.visibleRow(i).text(field));
    return texts;
}

} // namespace

TEST_F(SwitchboardTransferFileTest, AFileIsCheckedWholeBeforeAnyRowIsAppended)
{
    struct Case
    {
        const char *what;
        QString file;
        QString error; // part of the message; empty: imported
        QStringList boards;
        QStringList circuitNames;
    };
    // In the second case the count is 3: section 3 is taken, section 4 lies beyond the count,
    // section 1 has key 0 and section 2 is absent, so RH1 is the only switchboard. The huge count
    // shows that the reader must not walk up to the number it is told, as two billion steps for
    // one section would stall the test. In the refused cases the first switchboard is valid and
    // the fault comes later, so a reader that appended as it went would leave RH1 behind.
    const std::vector<Case> cases = {
        { "a plain file",
            counts(2, 2) + board(1, u"5"_s, u"RH1"_s) + board(2, u"9"_s, u"RS2"_s) + circuit(1, u"9"_s, u"bojler"_s)
                + circuit(2, u"5"_s, u"světla"_s),
            {}, { u"RH1"_s, u"RS2"_s }, { u"bojler"_s, u"světla"_s } },
        { "gaps, sections beyond the count and sections without a key are no rows",
            counts(3, 1) + board(3, u"5"_s, u"RH1"_s) + board(4, u"6"_s, u"navíc"_s) + board(1, u"0"_s, u"nula"_s)
                + circuit(1, u"5"_s, u"světla"_s) + circuit(2, u"5"_s, u"navíc"_s),
            {}, { u"RH1"_s }, { u"světla"_s } },
        { "a huge count with few sections", counts(2000000000, 2000000000) + board(7, u"5"_s, u"RH1"_s), {},
            { u"RH1"_s }, {} },
        { "a defect flag that is no boolean",
            counts(2, 0) + board(1, u"5"_s, u"RH1"_s) + board(2, u"6"_s, u"RS2"_s, u"ano"_s),
            u"[cdsRozv1-2], položka Zavada"_s, {}, {} },
        { "a circuit flag that is no number",
            counts(1, 1) + board(1, u"5"_s, u"RH1"_s) + circuit(1, u"5"_s, u"světla"_s, u"x"_s),
            u"[cdsRozv2-1], položka Zavada"_s, {}, {} },
        { "a circuit of a switchboard the file does not hold",
            counts(1, 2) + board(1, u"5"_s, u"RH1"_s) + circuit(1, u"5"_s, u"světla"_s) + circuit(2, u"8"_s, u"cizí"_s),
            u"obvody bez rozváděče v souboru ([cdsRozv2-2])"_s, {}, {} },
        { "no sections at all", u"[ID]\r\nCislo=1\r\n"_s, {}, {}, {} },
        { "bytes that are no ini file", u"\x01\x02\x03=\r\n[[[\r\n=x\r\n"_s, {}, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeTransfer(c.file);
        // Fresh tables for each case, so rows of an earlier one can't hide a missing import.
        Tables tables;
        const QString error = import(tables);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString() << " / " << c.error.toStdString();
        }
        // Compared after a refusal too: the expected lists are then empty, which proves that
        // nothing was added.
        EXPECT_EQ(values(tables.boards, u"MistoMereni"_s), c.boards);
        EXPECT_EQ(values(tables.circuits, u"JmenoPopisObvodu"_s), c.circuitNames);
    }
}

TEST_F(SwitchboardTransferFileTest, AFilePastTheSizeLimitIsRefusedBeforeItIsRead)
{
    // The file starts with valid contents, so its size is the only reason left to refuse it.
    writeTransfer(counts(1, 0) + board(1, u"5"_s, u"RH1"_s));
    QFile file(path());
    // The shift is done in 64 bits because 2 << 30 is one more than an int can hold. The result,
    // 2147483648 bytes, is the 2048 MB of the message.
    ASSERT_TRUE(file.resize(qint64(2) << 30)); // 2 GB that take no room on the disk
    Tables tables;
    EXPECT_EQ(import(tables),
        u"Soubor %1 je příliš velký (2048 MB); program načte soubor tohoto druhu jen do 64 MB."_s.arg(
            QDir::toNativeSeparators(path())));
    EXPECT_EQ(tables.boards.RecordCount(), 0);
}

TEST_F(SwitchboardTransferFileTest, CircuitsFollowTheNewKeysOfTheirSwitchboardsWithoutACap)
{
    QString file = counts(600, 600);
    // Switchboard R1 has the old key 1001 and R600 has 1600. Circuit section 1 refers to key 1600
    // and is called o600, so the number in a circuit's name is that of its switchboard, whatever
    // the order.
    for (int i = 1; i <= 600; ++i)
        file += board(i, QString::number(1000 + i), u"R"_s + QString::number(i));
    // Listed in the opposite order: each circuit still finds its switchboard.
    for (int i = 1; i <= 600; ++i)
        file += circuit(i, QString::number(1601 - i), u"o"_s + QString::number(601 - i));
    writeTransfer(file);
    Tables tables;
    // A row already there keeps its key; the imported ones follow it.
    tables.boards.Append();
    tables.boards.FieldByName(u"Sort"_s).setAsString(u"000000000000000"_s);
    tables.boards.FieldByName(u"MistoMereni"_s).setAsString(u"stávající"_s);
    tables.boards.Post();
    const QString error = import(tables);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // One row from before and 600 imported. This has to hold before the loop below reads rows by
    // their place up to 600.
    ASSERT_EQ(values(tables.boards, u"MistoMereni"_s).size(), 601);
    const ShowAllRows allBoards(tables.boards);
    const ShowAllRows allCircuits(tables.circuits);
    ASSERT_EQ(tables.circuits.RecordCount(), 600);
    // Starts at 1 because row 0 is the one that was there before the import.
    for (int i = 1; i < 601; ++i) {
        const RowView row = tables.boards.visibleRow(i);
        const QString name = row.text(u"MistoMereni"_s);
        const qint64 key = row.integer(u"CisloMista"_s);
        // Searches by the key the switchboard has now, not the one in the file: for R17 the
        // circuit found must be o17.
        const QVariant circuitName = tables.circuits.Lookup(u"CisloMista"_s, key, u"JmenoPopisObvodu"_s);
        ASSERT_EQ(circuitName.toString(), u"o"_s + name.mid(1)) << name.toStdString();
    }
    // The impedance part keeps its place behind the 16 characters of the resistance; a null
    // stays null.
    EXPECT_EQ(tables.circuits.visibleRow(0).text(u"IzolacniOdpor"_s), QString(16, u' ') + u"0,5"_s);
    EXPECT_TRUE(tables.circuits.visibleRow(0).isNull(u"DimenzePrivodu"_s));
}

TEST_F(SwitchboardTransferFileTest, AnImportThatCannotBeAppendedWholeAddsNothing)
{
    // The file itself is in order, so the read step succeeds and the failure comes from the append
    // step.
    writeTransfer(counts(2, 1) + board(1, u"5"_s, u"RH1"_s) + board(2, u"6"_s, u"RS2"_s) + circuit(1, u"6"_s, u"o"_s));
    Tables tables;
    AppendRow(tables.boards, { { u"MistoMereni"_s, u"stávající"_s } });
    // The switchboard numbers run out after the first imported one.
    tables.boards.raiseAutoIncrement(std::numeric_limits<qint64>::max());
    EXPECT_TRUE(import(tables).contains(u"Nic nebylo importováno."_s));
    // RH1 had already been given a number when RS2 could not get one, so its row has to be taken
    // out again.
    EXPECT_EQ(values(tables.boards, u"MistoMereni"_s), QStringList { u"stávající"_s });
    EXPECT_TRUE(values(tables.circuits, u"JmenoPopisObvodu"_s).isEmpty());
}

TEST_F(SwitchboardTransferFileTest, AFailedExportLeavesTheOldFile)
{
    writeTransfer(counts(0, 0));
    const QByteArray before = readFile(dataPath(u"Elektro/rozv.exp"_s));
    Tables tables;
    // With a row in the table a successful export would differ from the old file, so the
    // comparison below can tell the two apart.
    AppendRow(tables.boards, { { u"MistoMereni"_s, u"RH1"_s } });
    WriteFaults::failReplace();
    QString error;
    EXPECT_FALSE(WriteSwitchboardTransferFile(path(), tables.boards, tables.circuits, false, u"000001"_s, &error));
    // Cleared straight after the export, and the check before it is an EXPECT, which does not
    // leave the test, so the fault can't stay on for later file access.
    WriteFaults::clear();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(dataPath(u"Elektro/rozv.exp"_s)), before);
    // The old file must also be alone in its folder, with no half-finished copy beside it.
    EXPECT_EQ(QDir(dataPath(u"Elektro"_s)).entryList(QDir::Files).join(u'|').toStdString(), "rozv.exp");
}

TEST(SwitchboardTransferKeys, TheFirstPairOfAnOldKeyCountsAndAnUnknownKeyIsZero)
{
    // Old key 5 is listed twice, with 11 and 13, and the earlier pair wins. Zero can mean "not
    // found" because a section with key 0 is no row.
    const SwitchboardKeyTable keys = { { 5, 11 }, { 7, 12 }, { 5, 13 } };
    EXPECT_EQ(MapSwitchboardKey(5, keys), 11);
    EXPECT_EQ(MapSwitchboardKey(7, keys), 12);
    EXPECT_EQ(MapSwitchboardKey(6, keys), 0);
    EXPECT_EQ(MapSwitchboardKey(5, {}), 0);
}

namespace {

// An electrical job with three switchboards, the first with a two-line description, its defect
// flag set and two circuits, the second with one circuit, the third with none.
class SwitchboardTransferPageTest : public TablePageTest
{
protected:
    TForm3rozv *openFilledPage()
    {
        openJob(1);
        ClientDataSet &boards = *FormDB->cdsRozv1;
        ClientDataSet &circuits = *FormDB->cdsRozv2;
        // The table gives out the key itself, so it is looked up by name after the row is added;
        // the circuits below need it.
        const auto addBoard = [&](const QString &name, const QString &description, bool defect) {
            AppendRow(boards, { { u"MistoMereni"_s, name }, { u"Popis"_s, description }, { u"Zavada"_s, defect } });
            return boards.Lookup(u"MistoMereni"_s, name, u"CisloMista"_s).toLongLong();
        };
        const qint64 rh1 = addBoard(u"RH1"_s, u"Skříň\r\nIP 43"_s, true);
        const qint64 rs2 = addBoard(u"RS2"_s, QString(), false);
        addBoard(u"RS3"_s, QString(), false);
        // The circuits table normally shows only those of the current switchboard; the guard lifts
        // this while rows for other switchboards are added.
        const ShowAllRows all(circuits);
        AppendRow(circuits,
            { { u"CisloMista"_s, rh1 }, { u"JmenoPopisObvodu"_s, u"světla"_s },
                { u"IzolacniOdpor"_s, QString(16, u' ') + u"0,5"_s }, { u"Zavada"_s, 1 } });
        AppendRow(circuits,
            { { u"CisloMista"_s, rh1 }, { u"JmenoPopisObvodu"_s, u"zásuvky"_s },
                { u"DimenzePrivodu"_s, u"CYKY 3x2,5"_s }, { u"Zavada"_s, 0 } });
        AppendRow(circuits, { { u"CisloMista"_s, rs2 }, { u"JmenoPopisObvodu"_s, u"bojler"_s }, { u"Zavada"_s, 0 } });
        return goTo<TForm3rozv>(3);
    }
    QString transferFile() const { return dataPath(u"Elektro/rozv.exp"_s); }
};

} // namespace

TEST_F(SwitchboardTransferPageTest, TheCurrentSwitchboardOrAllAreCopiedThroughTheTransferFile)
{
    // The export stamps its file with date, weekday and time, which can be compared exactly only
    // with the clock held still.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    ClientDataSet &boards = *FormDB->cdsRozv1;
    ClientDataSet &circuits = *FormDB->cdsRozv2;

    // Nothing to import yet.
    dialogs().expectMessage(u"Soubor pro import nenalezen.\r\nNejdříve použijte tlačítko export."_s, mrOk);
    // The message is announced before the click, since it appears while the click is still being
    // handled.
    page->nxbImp->click();
    dialogs().verifyAllConsumed();

    // The second switchboard alone: all rows counted, one section numbered by its place.
    clickCell(*page->nxdbRozv1, 1, 0);
    // The single export goes by the current row, so the click must really have moved to RS2.
    ASSERT_EQ(boards.FieldByName(u"MistoMereni"_s).asString(), u"RS2"_s);
    dialogs().expectMessage(u"Export označeného rozváděče dokončen.\r\nNyní můžete importovat do jiné akce."_s, mrOk);
    page->nxbExp1->click();
    dialogs().verifyAllConsumed();
    {
        const IniFile file(transferFile());
        EXPECT_EQ(file.ReadString(u"ID"_s, u"Cislo"_s, {}), u"000001"_s);
        EXPECT_EQ(file.ReadString(u"ID"_s, u"Datum"_s, {}), u"út 05.03.2024"_s);
        EXPECT_EQ(file.ReadString(u"ID"_s, u"Cas"_s, {}), u"14:07:09"_s);
        // The count stays 3 although one switchboard is written. Its section keeps the number 2
        // and the circuit's the number 3, and the import ignores sections beyond the count, so a
        // count of 1 would lose both.
        EXPECT_EQ(file.ReadInteger(u"Poc"_s, u"cdsRozv1"_s, 0), 3);
        EXPECT_EQ(file.ReadInteger(u"Poc"_s, u"cdsRozv2"_s, 0), 3);
        EXPECT_EQ(file.ReadSections(), (QStringList { u"ID"_s, u"Poc"_s, u"cdsRozv1-2"_s, u"cdsRozv2-3"_s }));
        EXPECT_EQ(file.ReadString(u"cdsRozv1-2"_s, u"Zavada"_s, {}), u"0"_s);
        EXPECT_EQ(file.ReadString(u"cdsRozv2-3"_s, u"DimenzePrivodu"_s, {}), TransferNullMarker);
    }
    // The page is where it was.
    EXPECT_EQ(boards.FieldByName(u"MistoMereni"_s).asString(), u"RS2"_s);
    EXPECT_EQ(circuits.RecordCount(), 1);

    dialogs().expectMessage(u"Import dokončen."_s, mrOk);
    page->nxbImp->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(values(boards, u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, u"RS3"_s, u"RS2"_s }));
    // Finds the key of the switchboard at the given place, then collects the names of the circuits
    // that carry it. Both steps lift the filters, so the result does not depend on the current
    // row.
    const auto circuitsOf = [&](int place) {
        const qint64 key = [&] {
            const ShowAllRows all(boards);
            return boards.visibleRow(place).integer(u"CisloMista"_s);
        }();
        const ShowAllRows all(circuits);
        QStringList names;
        for (int i = 0; i < circuits.visibleCount(); ++i)
            if (circuits.visibleRow(i).integer(u"CisloMista"_s) == key)
                names << circuits.visibleRow(i).text(u"JmenoPopisObvodu"_s);
        return names;
    };
    EXPECT_EQ(circuitsOf(3), QStringList { u"bojler"_s });
    // The original keeps its one circuit; the copy has not been attached to the old key.
    EXPECT_EQ(circuitsOf(1), QStringList { u"bojler"_s });

    // Everything, into the same job: the copies follow with new keys and keep their values.
    dialogs().expectMessage(u"Export všech rozváděčů dokončen."_s, mrOk);
    page->nxbExpVse->click();
    // The sections ID and Poc, then four switchboards and four circuits, as the first import added
    // one of each.
    EXPECT_EQ(IniFile(transferFile()).ReadSections().size(), 2 + 4 + 4);
    dialogs().expectMessage(u"Import dokončen."_s, mrOk);
    page->nxbImp->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(values(boards, u"MistoMereni"_s),
        (QStringList { u"RH1"_s, u"RS2"_s, u"RS3"_s, u"RS2"_s, u"RH1"_s, u"RS2"_s, u"RS3"_s, u"RS2"_s }));
    // Place 4 is the copy of RH1. Its description has a line break, which the line-based file must
    // carry without cutting the text.
    EXPECT_EQ(values(boards, u"Popis"_s).at(4), u"Skříň\r\nIP 43"_s);
    EXPECT_EQ(values(boards, u"Zavada"_s).at(4), u"True"_s);
    const QStringList keys = values(boards, u"CisloMista"_s);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 8);
    EXPECT_EQ(circuitsOf(4), (QStringList { u"světla"_s, u"zásuvky"_s }));
    EXPECT_EQ(circuitsOf(7), QStringList { u"bojler"_s });
    const QStringList resistances = values(circuits, u"IzolacniOdpor"_s);
    EXPECT_EQ(resistances.count(QString(16, u' ') + u"0,5"_s), 2);
    // Of the eight circuits only the two called zásuvky have this field filled, so six nulls
    // remain null.
    EXPECT_EQ(values(circuits, u"DimenzePrivodu"_s).count(u"(null)"_s), 6);
    EXPECT_EQ(values(circuits, u"Zavada"_s).count(u"1"_s), 2);
    // The fixed time is set for the whole program, not for this fixture, and would otherwise reach
    // later tests.
    Clock::reset();
}

TEST_F(SwitchboardTransferPageTest, ABrokenFileChangesNothingAndSaysWhy)
{
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    // The flag "snad" is no boolean, so the only switchboard of the file is refused and the page
    // reports an error.
    writeFile(transferFile(),
        "[Poc]\r\ncdsRozv1=1\r\ncdsRozv2=1\r\n[cdsRozv1-1]\r\nCisloMista=3\r\nMistoMereni=X\r\nZavada=snad\r\n");
    dialogs().expectMessage(u"položka Zavada"_s, mrOk);
    page->nxbImp->click();
    dialogs().verifyAllConsumed();
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    EXPECT_EQ(dialogs().shownMessages().at(0).kind, mkError);
    EXPECT_EQ(values(*FormDB->cdsRozv1, u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, u"RS3"_s }));
}

TEST_F(SwitchboardTransferPageTest, AFileWithoutASwitchboardSaysSoAndAddsNothing)
{
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    const QString shown = QDir::toNativeSeparators(transferFile());
    // All four files can be read without an error yet yield no switchboard. The append step would
    // accept that silently, so it is the page that has to tell the user, with a warning and not an
    // error.
    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        { "counts of nothing", counts(0, 0) },
        { "tiny sections only", QString(u"[a1]\n"_s).repeated(2000) },
        { "a switchboard section without its key", counts(1, 0) + u"[cdsRozv1-1]\r\nMistoMereni=X\r\n"_s },
        { "a switchboard past the count", counts(0, 0) + board(1, u"3"_s, u"X"_s) },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        writeFile(transferFile(), EncodeCp1250(each.text));
        dialogs().expectMessage(u"Soubor %1 neobsahuje žádný rozváděč.\r\nNic nebylo importováno."_s.arg(shown), mrOk);
        page->nxbImp->click();
        dialogs().verifyAllConsumed();
        ASSERT_FALSE(dialogs().shownMessages().isEmpty());
        // The page stays open over all cases and the list of messages grows, so the last one
        // belongs to this case.
        EXPECT_EQ(dialogs().shownMessages().last().kind, mkWarning);
        EXPECT_EQ(values(*FormDB->cdsRozv1, u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, u"RS3"_s }));
        EXPECT_EQ(values(*FormDB->cdsRozv2, u"JmenoPopisObvodu"_s).size(), 3);
    }
}
