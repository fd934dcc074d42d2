/*
 * Checks the rules behind the table pages without opening a window: splitting one stored text into
 * resistance and impedance, building and rearranging drop-down lists, choosing a view, handling
 * category keys and finding the next cell to fill. Most tests pass plain values in and compare
 * what comes back. The last one works on the data folder and makes sure that default lists never
 * replace a list the user already has.
 */
#include "editor/TablePageRules.h"

#include "core/AppGlobals.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageRules.h"
#include "platform/CodePages.h"
#include "platform/VirtualKeys.h"

#include "support/TessoraTest.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

// A protective-device list of four groups parted by blank lines, as the drop-down holds it.
QStringList fourGroups()
{
    QStringList items;
    for (int group = 1; group <= 4; ++group) {
        for (int n = 1; n <= 6; ++n)
            items << u"G%1-%2"_s.arg(group).arg(n);
        // No blank after the fourth group, because the ending brings its own. That gives 24 items,
        // 3 blanks and an ending of 2, in all 29.
        if (group < 4)
            items << QString();
    }
    return items + PresetListEnding(); // 24 items, three blank lines, then the ending
}

} // namespace

TEST(TablePageRulesTest, SplitResistanceKeepsTheOtherPart)
{
    // The resistance owns the first 16 characters and the impedance starts behind them: "500" is
    // padded with 13 blanks, then comes "0,35", 20 characters together.
    EXPECT_EQ(WithImpedancePart(WithResistancePart(QString(), u"500"_s), u"0,35"_s), u"500"_s + blanks(13) + u"0,35"_s);
    const QString both = u"500"_s + blanks(13) + u"0,35"_s;
    EXPECT_EQ(both.size(), 20);
    EXPECT_EQ(ResistancePart(both), u"500"_s);
    EXPECT_EQ(ImpedancePart(both), u"0,35"_s);
    // Without an impedance the padding goes too, so the stored text does not end in blanks.
    EXPECT_EQ(WithImpedancePart(both, QString()), u"500"_s);
    EXPECT_EQ(WithResistancePart(both, u">200"_s), u">200"_s + blanks(12) + u"0,35"_s);
    // A resistance typed longer than its part shows its rest as the impedance.
    const QString longer = u"12345678901234567890"_s;
    EXPECT_EQ(ResistancePart(longer), u"1234567890123456"_s);
    EXPECT_EQ(ImpedancePart(longer), u"7890"_s);
    // Setting the resistance cuts it to 16 characters, so it can't run over into the impedance.
    // Here "abc" had no impedance, and nothing follows the cut text.
    EXPECT_EQ(WithResistancePart(u"abc"_s, u"12345678901234567890"_s), u"1234567890123456"_s);
    EXPECT_EQ(ResistancePart(QString()), QString());
    EXPECT_EQ(ImpedancePart(u"20"_s), QString());
}

TEST(TablePageRulesTest, PresetItemsDropTheirMarksAndEndInTheEditorItem)
{
    // One leading mark goes, with the blanks around it, so "--x" keeps its second dash. A blank
    // item stays, since it parts the groups.
    EXPECT_EQ(PresetComboItems({ u"- B16"_s, u"=  C10"_s, u"--x"_s, QString(), u"  D"_s }),
        (QStringList { u"B16"_s, u"C10"_s, u"-x"_s, QString(), u"D"_s, QString(), PresetEditorItem }));
    EXPECT_EQ(PresetComboItems({}), (QStringList { QString(), PresetEditorItem }));
}

TEST(TablePageRulesTest, DescriptionBlocksComeInFoursAndEndInTheEditorBlock)
{
    const QString sep = DescriptionSeparator();
    ASSERT_EQ(sep.size(), 78);
    const QString editor = blanks(27) + PresetEditorItem;
    struct Case
    {
        QStringList file;
        QStringList items;
    };
    // A block is a separator and three lines, and the list closes with a block for the editor
    // item. A line of dashes and blanks counts as a separator, and one at the end of the file
    // opens no further block. In the last case the text is short: the separator follows it at
    // once, at index 2, and blanks fill up so that the editor item is still at index 6 of nine.
    const Case cases[] = {
        { {}, { sep, QString(), editor, QString(), sep } },
        { { u"-"_s, u"a"_s, u"b"_s, u"c"_s }, { sep, u"a"_s, u"b"_s, u"c"_s, sep, QString(), editor, QString(), sep } },
        { { u" - - "_s, u"a"_s, u"b"_s, u"c"_s, u"---"_s },
            { sep, u"a"_s, u"b"_s, u"c"_s, sep, QString(), editor, QString(), sep } },
        { { u"-"_s, u"a"_s }, { sep, u"a"_s, sep, QString(), QString(), QString(), editor, QString(), sep } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.join(u'|').toStdString());
        EXPECT_EQ(DescriptionBlockItems(c.file), c.items);
    }

    const QStringList items = DescriptionBlockItems(
        { u"-"_s, u"Skříň"_s, u"IP 43"_s, QString(), u"-"_s, u"x"_s.repeated(90), QString(), u"   "_s });
    // Two blocks of four items, then the five of the editor's block with its closing separator.
    ASSERT_EQ(items.size(), 13);
    // Any item of a block selects that block; a separator the block after it; the last item the
    // editor's block, which chooses none.
    EXPECT_EQ(DescriptionBlockOfItem(0, 13), 1);
    EXPECT_EQ(DescriptionBlockOfItem(3, 13), 1);
    // Item 4 is the separator between the first two blocks and belongs to the second. Item 12
    // would start a fourth block, but the third is the last.
    EXPECT_EQ(DescriptionBlockOfItem(4, 13), 2);
    EXPECT_EQ(DescriptionBlockOfItem(12, 13), 3);
    EXPECT_EQ(ChosenDescriptionBlock(2, 13), 1);
    EXPECT_EQ(ChosenDescriptionBlock(5, 13), 2);
    EXPECT_EQ(ChosenDescriptionBlock(10, 13), 0);
    EXPECT_EQ(ChosenDescriptionBlock(12, 13), 0);
    EXPECT_EQ(ChosenDescriptionBlock(-1, 13), 0);
    // The lines of a block are joined with line breaks and its blank third line is left out. The
    // next check shows a line of 90 characters cut to 78, the width of the separator.
    EXPECT_EQ(DescriptionOfBlock(items, 1), u"Skříň\r\nIP 43"_s);
    EXPECT_EQ(DescriptionOfBlock(items, 2), u"x"_s.repeated(78));
    EXPECT_EQ(DescriptionOfBlock(items, 0), QString());
    EXPECT_EQ(DescriptionOfBlock(items, 9), QString());
}

TEST(TablePageRulesTest, TheChosenProtectiveDeviceBringsItsGroupFirst)
{
    const QStringList items = fourGroups();
    ASSERT_EQ(items.size(), 29);
    // G4-3 is at index 23. Its whole group moves, not just the chosen item, and the order inside
    // the group stays.
    const int chosen = int(items.indexOf(u"G4-3"_s));
    const QStringList moved = MoveProtectionGroupToTop(items, chosen);
    QStringList expected;
    for (int n = 1; n <= 6; ++n)
        expected << u"G4-%1"_s.arg(n);
    expected << QString();
    // The moved group takes a blank with it, and the blank behind group 3 now parts the list from
    // the editor item. The ending therefore gives only its second item, and 6 + 1 + 21 + 1 is
    // again 29.
    expected += items.mid(0, 21); // groups 1 to 3, each with its blank line
    expected += PresetListEnding().mid(1);
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(moved.size(), items.size());

    const int inThird = int(items.indexOf(u"G3-1"_s));
    EXPECT_EQ(MoveProtectionGroupToTop(items, inThird).mid(0, 7),
        (QStringList { u"G3-1"_s, u"G3-2"_s, u"G3-3"_s, u"G3-4"_s, u"G3-5"_s, u"G3-6"_s, QString() }));
    // Nothing moves for the first group, the ending, a blank, a short list or a list of one group.
    EXPECT_EQ(MoveProtectionGroupToTop(items, int(items.indexOf(u"G1-2"_s))), items);
    EXPECT_EQ(MoveProtectionGroupToTop(items, items.size() - 1), items);
    EXPECT_EQ(MoveProtectionGroupToTop(items, 6), items);
    // Eighteen items and the ending make 20. G3-2 is in the third group and would move in the full
    // list, so only the length holds it back.
    const QStringList twenty = items.mid(0, 18) + PresetListEnding();
    EXPECT_EQ(MoveProtectionGroupToTop(twenty, int(twenty.indexOf(u"G3-2"_s))), twenty);
    // Long enough to be rearranged, but without a blank line there is no other group to pass.
    QStringList oneGroup;
    for (int n = 0; n < 25; ++n)
        oneGroup << u"X%1"_s.arg(n);
    oneGroup += PresetListEnding();
    EXPECT_EQ(MoveProtectionGroupToTop(oneGroup, 12), oneGroup);
}

TEST(TablePageRulesTest, StoredViewsOutsideOneAndTwoCountAsNone)
{
    struct Case
    {
        int job;
        int program;
        int chosen;
        bool unknown;
    };
    // The job's own value wins if it is 1 or 2, otherwise the program's, and if that is neither, 1
    // is used. With 7 and 2 the result is 2, and the job's value is reported as unknown. Zero in
    // the job means nothing chosen and is not reported; a bad value of the program is not reported
    // either.
    const Case cases[] = {
        { 0, 1, 1, false },
        { 0, 2, 2, false },
        { 1, 2, 1, false },
        { 2, 1, 2, false },
        { 7, 2, 2, true },
        { -1, 5, 1, true },
        { 0, -3, 1, false },
        { 3, 0, 1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.job << " " << c.program);
        EXPECT_EQ(ChosenOneOrTwo(c.job, c.program), c.chosen);
        EXPECT_EQ(IsUnknownOneOrTwo(c.job), c.unknown);
    }
}

TEST(TablePageRulesTest, CategoryKeysAndTheNextEmptyCell)
{
    QString category = u"x"_s;
    EXPECT_TRUE(CategoryForKey(VirtualKeyCode(Qt::Key_T, Qt::NoModifier), category));
    EXPECT_EQ(category, u"tepelná"_s);
    EXPECT_TRUE(CategoryForKey(VirtualKeyCode(Qt::Key_S, Qt::ShiftModifier), category));
    EXPECT_EQ(category, u"světelná"_s);
    EXPECT_TRUE(CategoryForKey(VirtualKeyCode(Qt::Key_M, Qt::NoModifier), category));
    EXPECT_EQ(category, u"motorová"_s);
    EXPECT_TRUE(CategoryForKey(VirtualKeyCode(Qt::Key_J, Qt::NoModifier), category));
    EXPECT_EQ(category, u"jiná"_s);
    EXPECT_TRUE(CategoryForKey(VirtualKey::Space, category));
    EXPECT_EQ(category, QString());
    // A key without a category returns false, so the caller can tell it from the space bar, which
    // returns true and empties the text.
    EXPECT_FALSE(CategoryForKey(VirtualKeyCode(Qt::Key_A, Qt::NoModifier), category));
    EXPECT_FALSE(CategoryForKey(VirtualKeyCode(Qt::Key_F3, Qt::NoModifier), category));

    // Eight data columns, of which 2 and 5 are empty. From 3 the search passes 4 and stops at 5;
    // from 6 nothing empty is left, so it gives the last column, 7, though that is filled.
    const QList<bool> filled = { true, true, false, true, true, false, true, true };
    EXPECT_EQ(NextEmptyDataColumn(filled, 0), 2);
    EXPECT_EQ(NextEmptyDataColumn(filled, 3), 5);
    EXPECT_EQ(NextEmptyDataColumn(filled, 6), 7);
    // The search ends at the last data column, also from the defect or copy column beyond it.
    EXPECT_EQ(NextEmptyDataColumn(filled, 8), 7);
    EXPECT_EQ(NextEmptyDataColumn(filled, 9), 7);
    EXPECT_EQ(NextEmptyDataColumn(filled, -1), 2);

    // Zero does not ask. One asks unless the flag is set, and two ask in spite of it.
    EXPECT_FALSE(AskBeforePrintingNotes(0, false));
    EXPECT_FALSE(AskBeforePrintingNotes(1, true));
    EXPECT_TRUE(AskBeforePrintingNotes(1, false));
    EXPECT_TRUE(AskBeforePrintingNotes(2, true));
}

TEST_F(TessoraTest, PresetDefaultsAreWrittenOnlyWhereNoListIs)
{
    const QString jisteni = PresetListFile(PresetCode::ProtectiveDevices);
    EXPECT_EQ(jisteni, dataPath(u"Elektro/jisteni.ini"_s));
    ASSERT_TRUE(WriteDefaultPresetFile(PresetCode::ProtectiveDevices));
    const QByteArray written = readFile(jisteni);
    EXPECT_TRUE(written.startsWith("- Moeller PL7\r\n- Moeller PL6\r\n"));
    EXPECT_TRUE(written.endsWith("- E33/\r\n"));
    // Each line is ended by a line break, the last one included, so 16 breaks are 16 lines.
    EXPECT_EQ(written.count("\r\n"), 16);

    // The user's list stays as it is, whatever bytes it holds.
    const QByteArray own("\xff\x00\xe8"
                         "vrta\r\n- B16",
        14);
    // These bytes are not what the program would write itself: a zero byte, letters beyond ASCII
    // and no line break at the end. The call still returns true, as a list already being there is
    // no failure.
    writeFile(jisteni, own);
    ASSERT_TRUE(WriteDefaultPresetFile(PresetCode::ProtectiveDevices));
    EXPECT_EQ(readFile(jisteni), own);
    EXPECT_EQ(ReadListFile(jisteni).size(), 2);

    // The description blocks start empty; the scratch file always takes the defaults.
    ASSERT_TRUE(WriteDefaultPresetFile(PresetCode::SwitchboardDescriptions));
    EXPECT_EQ(readFile(dataPath(u"Elektro/popis.ini"_s)), QByteArray());
    // With the second argument set, the defaults go to temp.ini and the user's own list is not
    // touched.
    ASSERT_TRUE(WriteDefaultPresetFile(PresetCode::Appliances, true));
    EXPECT_EQ(DecodeCp1250(readFile(dataPath(u"temp.ini"_s))).split(u"\r\n"_s).first(), u"- svítidlo"_s);
    EXPECT_EQ(DefaultPresetLines(PresetCode::Protections).size(), 13);
    EXPECT_EQ(DefaultPresetLines(PresetCode::MachineMeasurements).size(), 19);
    // A code of no list writes nothing.
    EXPECT_TRUE(PresetListFile(77).isEmpty());
    // An unknown code has no file name, and writing for it counts as success because there is
    // nothing to do.
    EXPECT_TRUE(WriteDefaultPresetFile(77));
}
