/*
 * Tests the preset lists from file to table row. WriteDefaultPresetFile creates a list at the path
 * PresetListFile gives for its code, PresetItems turns lines into items, and MachineRowOfItem
 * turns an item into a row's text and unit.
 */
#include "editor/PresetLists.h"

#include "core/AppGlobals.h"
#include "editor/Form8stroj.h"
#include "platform/CodePages.h"

#include "support/TessoraTest.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

using PresetListsTest = TessoraTest;

TEST_F(PresetListsTest, AMissingListIsWrittenWithItsBuiltInLinesAndAnExistingOneIsKept)
{
    const QString file = dataPath(u"Stroje/mereni.ini"_s);
    EXPECT_EQ(PresetListFile(1), file);
    ASSERT_TRUE(WriteDefaultPresetFile(1));
    const QStringList lines = DecodeCp1250(readFile(file)).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 20); // 19 lines, each ended by CR LF
    EXPECT_EQ(lines[2], u"=   - Ověření spojitosti ochranného obvodu [Ohm]"_s);
    EXPECT_TRUE(lines.back().isEmpty());

    // Text unlike the built-in lines shows whether the second call overwrote the file; comparing
    // raw bytes leaves the encoding out of it.
    writeFile(file, "= vlastní\r\n");
    ASSERT_TRUE(WriteDefaultPresetFile(1));
    EXPECT_EQ(readFile(file), QByteArray("= vlastní\r\n"));

    // The scratch file is written whatever exists; the description blocks have no lines.
    ASSERT_TRUE(WriteDefaultPresetFile(30, true));
    EXPECT_EQ(DecodeCp1250(readFile(dataPath(u"temp.ini"_s))).count(u"\r\n"_s), 13);
    ASSERT_TRUE(WriteDefaultPresetFile(33));
    EXPECT_EQ(QFileInfo(dataPath(u"Elektro/popis.ini"_s)).size(), 0);
    // A code without a list has no file.
    EXPECT_TRUE(PresetListFile(7).isEmpty());
    // Having nothing to write counts as success, so callers cannot take true as proof that a file
    // exists.
    EXPECT_TRUE(WriteDefaultPresetFile(7));
}

TEST_F(PresetListsTest, ItemsLoseOneMarkerAndTheirIndentUnlessItIsKept)
{
    // A leading "=" marks a default item and "-" one that is only offered. One marker is removed,
    // so "==dvojí" keeps its second "=", and the dash after the indent in the first line stays.
    // The empty line still yields an item, keeping item indexes equal to line indexes.
    const QStringList lines
        = { u"=   - Zkouška [Ohm]"_s, u"- jen nabídka"_s, u"bez značky"_s, u"==dvojí"_s, QString() };
    const QList<PresetItem> kept = PresetItems(lines, true);
    const QList<PresetItem> trimmed = PresetItems(lines, false);
    ASSERT_EQ(kept.size(), 5);
    EXPECT_EQ(kept[0].text, u"   - Zkouška [Ohm]"_s);
    EXPECT_EQ(trimmed[0].text, u"- Zkouška [Ohm]"_s);
    EXPECT_TRUE(kept[0].isDefault);
    EXPECT_FALSE(kept[1].isDefault);
    EXPECT_EQ(kept[1].text, u" jen nabídka"_s);
    EXPECT_EQ(trimmed[1].text, u"jen nabídka"_s);
    EXPECT_EQ(kept[2].text, u"bez značky"_s);
    EXPECT_EQ(kept[3].text, u"=dvojí"_s);
    EXPECT_TRUE(kept[4].text.isEmpty());
}

TEST_F(PresetListsTest, MeasurementItemsSplitOffTheirUnitAndChecksStayWhole)
{
    // On page 1 a closing bracketed unit is split off and trimmed, so "[ V ]" gives "V". The space
    // before the bracket goes too, while the leading indent stays. Brackets in the wrong order are
    // left as text, and on page 2 even a proper "[mm2]" remains in the item.
    const struct
    {
        QString item;
        int page;
        QString polozka, jednotka;
    } cases[] = {
        { u"   - Ověření spojitosti ochranného obvodu [Ohm]"_s, 1, u"   - Ověření spojitosti ochranného obvodu"_s,
            u"Ohm"_s },
        { u" 18.4: Zkouška napětím [ V ]"_s, 1, u" 18.4: Zkouška napětím"_s, u"V"_s },
        { u" Zkouška 1"_s, 1, u" Zkouška 1"_s, {} },
        { u"vadné ]x["_s, 1, u"vadné ]x["_s, {} },
        { u"vnější ochranný vodič [mm2]"_s, 2, u"vnější ochranný vodič [mm2]"_s, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const MachineRow row = MachineRowOfItem(c.item, c.page);
        EXPECT_EQ(row.polozka, c.polozka);
        EXPECT_EQ(row.jednotka, c.jednotka);
    }
}
