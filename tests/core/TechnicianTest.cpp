/*
 * Checks the technician's record, the table of measuring instruments, the role words and the stamp
 * picture, mostly by way of files in the test's data folder. Loading a technician also fills
 * Globals.Roles, and it takes over an older file where only that one exists. The stamp tests store
 * a picture together with its extension, which is kept in the settings, so both have to change or
 * neither. Where a file cannot be read or written, the expected message is set first, and
 * afterwards the old content must still be there.
 */
#include "core/Technician.h"
#include "core/AppGlobals.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class TechnicianTest : public TessoraTest
{
protected:
    QString settingsPath() const { return dataPath(u"tessora.ini"_s); }

    // A small real picture in the given format.
    QByteArray picture(const char *format) const
    {
        // The sides differ, and the stamp test later expects exactly this size from the loaded
        // picture.
        QImage image(40, 20, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
};

} // namespace

TEST_F(TechnicianTest, FirstStartGivesOneBlankTechnicianAndTheDefaultInstruments)
{
    ClientDataSet technicians;
    LoadTechnician(technicians);
    ASSERT_EQ(technicians.RecordCount(), 1);
    EXPECT_EQ(technicians.FieldByName(u"Sort"_s).asString().size(), 15);
    // A null RT counts as not certified, so loading sets the plain role words checked below.
    EXPECT_TRUE(technicians.FieldByName(u"RT"_s).isNull());
    EXPECT_EQ(technicians.FieldByName(u"Jmeno"_s).asString(), QString());
    EXPECT_EQ(Globals.Roles.RoleTitle, u"Technik"_s);

    ClientDataSet instruments;
    LoadInstruments(instruments);
    EXPECT_EQ(instruments.RecordCount(), 20);
    // Sorted by Sort as text, "33" and "37" stand between "3" and "4".
    QStringList codes;
    for (int i = 0; i < 7; ++i)
        codes << instruments.visibleRow(i).text(u"Kod"_s);
    EXPECT_EQ(codes, (QStringList{u"Izol"_s, u"Zemni"_s, u"Ochr"_s, u"Osvet"_s, u"IzolP"_s, u"Dalsi1"_s, u"Dalsi2"_s}));
    EXPECT_EQ(instruments.Lookup(u"Sort"_s, u"90"_s, u"Kod"_s).toString(), u"Dalsi6"_s);
    EXPECT_EQ(instruments.Lookup(u"Kod"_s, u"Zemni"_s, u"PopisPrn"_s).toString(), u"zemní odpory"_s);

    // Existing rows stay as they are; only missing kinds are added.
    instruments.Locate(u"Kod"_s, u"Izol"_s);
    // One row is changed and one deleted, which leaves 19. The call then has to add the missing
    // kind only, giving 20 again with the new Nazev still in its row.
    instruments.Edit();
    instruments.FieldByName(u"Nazev"_s).setAsString(u"Metra"_s);
    instruments.Post();
    instruments.Locate(u"Kod"_s, u"Dalsi15"_s);
    instruments.Delete();
    EnsureInstrumentRows(instruments);
    EXPECT_EQ(instruments.RecordCount(), 20);
    EXPECT_EQ(instruments.Lookup(u"Kod"_s, u"Izol"_s, u"Nazev"_s).toString(), u"Metra"_s);
}

TEST_F(TechnicianTest, TheOlderFileIsMigratedOnce)
{
    ClientDataSet older;
    // The older structure has to be defined before the data set is created from it.
    DefineOldTechnicianFields(older);
    older.CreateDataSet();
    older.Append();
    older.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
    older.FieldByName(u"Mesto"_s).setAsString(u"Brno"_s);
    older.FieldByName(u"Banka"_s).setAsString(u"KB"_s);
    older.Post();
    ASSERT_TRUE(older.SaveToFile(dataPath(u"technici.xw"_s)));

    ClientDataSet technicians;
    LoadTechnician(technicians);
    EXPECT_EQ(technicians.FieldByName(u"Jmeno"_s).asString(), u"Jan Novák"_s);
    EXPECT_EQ(technicians.FieldByName(u"Banka"_s).asString(), u"KB"_s);
    // The migrated row comes out with RT null and thus gets the plain role words.
    EXPECT_TRUE(technicians.FieldByName(u"RT"_s).isNull());
    EXPECT_EQ(Globals.Roles.RoleTitleGenitive, u"technika"_s);
    // Loading alone writes the new file; no separate save is needed.
    EXPECT_TRUE(QFile::exists(dataPath(u"technici2.xw"_s)));

    // Now both files exist. The second load must not add the older row again, so one record
    // remains, with its fields intact.
    ClientDataSet again;
    LoadTechnician(again);
    EXPECT_EQ(again.RecordCount(), 1);
    EXPECT_EQ(again.FieldByName(u"Mesto"_s).asString(), u"Brno"_s);
}

TEST_F(TechnicianTest, TheProfileSelectsItsOwnFile)
{
    InitFolders(programDir(), u"druhy"_s);
    // The profile name follows the extension directly, with no separator.
    EXPECT_EQ(TechnicianFilePath(), Globals.DataDir + u"technici2.xwdruhy"_s);
}

TEST_F(TechnicianTest, RoleWordsFollowTheCertification)
{
    ApplyRoleWords(true);
    EXPECT_EQ(Globals.Roles, (RoleWords{true, u"Revizní technik"_s, u"revizního technika"_s, u"tessora"_s, u"tessora"_s}));
    // Comes after the certified words so that there is something to undo; the plain words are the
    // defaults of RoleWords.
    ApplyRoleWords(false);
    EXPECT_EQ(Globals.Roles, RoleWords{});
}

TEST_F(TechnicianTest, AnUnreadableTechnicianFileIsReportedAndKept)
{
    // The length is given because the first byte is zero, which would otherwise end the array at
    // once.
    const QByteArray garbage("\x00\x01garbage", 9);
    writeFile(dataPath(u"technici2.xw"_s), garbage);
    dialogs().expectMessage(u"technici2.xw"_s, mrOk);
    ClientDataSet technicians;
    LoadTechnician(technicians);
    // The caller still gets one record to work with, although nothing could be read.
    EXPECT_EQ(technicians.RecordCount(), 1);
    dialogs().expectMessage(u"technici2.xw"_s, mrOk);
    // Saving is refused as well, with a second message: it would replace a file whose content was
    // never loaded with a blank record.
    EXPECT_FALSE(SaveTechnicianTable(technicians, TechnicianFilePath()));
    EXPECT_EQ(readFile(dataPath(u"technici2.xw"_s)), garbage);
}

TEST_F(TechnicianTest, InstrumentSlotsByJobType)
{
    struct Case
    {
        int slot;
        QString type;
        QString kind;
    };
    // The job type decides what a slot means: slot 1 is Izol for E but Zemni for H. Slots outside
    // 1 to 6, unknown letters and the small s give an empty kind, so the letter's case matters.
    const std::vector<Case> cases = {
        {1, u"E"_s, u"Izol"_s},   {3, u"V"_s, u"Ochr"_s},    {1, u"H"_s, u"Zemni"_s}, {4, u"S"_s, u"Dalsi2"_s},
        {1, u"O"_s, u"Osvet"_s},  {1, u"P"_s, u"IzolP"_s},   {6, u"U"_s, u"Dalsi6"_s}, {1, u"s"_s, {}},
        {1, u"X"_s, {}},          {0, u"E"_s, {}},           {7, u"E"_s, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InstrumentKind(c.slot, c.type), c.kind) << c.slot << c.type.toStdString();
}

TEST_F(TechnicianTest, StampPictureIsStoredOnlyWhenItCanBeRead)
{
    EXPECT_EQ(StampExtension(), u".jpg"_s);
    // The extension is .jpg even with no stamp stored, so only the picture itself tells whether
    // there is one.
    EXPECT_TRUE(LoadStampPicture().isNull());

    const QString jpeg = dataPath(u"../my stamp.JPG"_s);
    writeFile(jpeg, picture("JPG"));
    ASSERT_TRUE(StoreStampPicture(jpeg));
    EXPECT_EQ(StampExtension(), u".jpg"_s);
    EXPECT_EQ(LoadStampPicture().size(), QSize(40, 20));

    struct Bad
    {
        const char *name;
        QByteArray bytes;
    };
    // The fourth holds a good PNG under the name of another format and is refused all the same, so
    // right content alone is not enough.
    const std::vector<Bad> bad = {
        {"broken.jpg", picture("JPG").left(30)},
        {"text.png", QByteArray("not a picture")},
        {"empty.bmp", QByteArray()},
        {"picture.wmf", picture("PNG")},
        {"missing.jpg", {}},
    };
    for (const Bad &b : bad) {
        const QString path = dataPath(u"../"_s + QString::fromLatin1(b.name));
        if (QByteArray(b.name) != "missing.jpg")
            writeFile(path, b.bytes);
        dialogs().expectMessage(u"Razítko se bohužel nepodařilo načíst. Zkuste jiný formát."_s, mrOk);
        EXPECT_FALSE(StoreStampPicture(path)) << b.name;
        EXPECT_EQ(StampExtension(), u".jpg"_s) << b.name;
        // The JPEG stored above survives each refused picture.
        EXPECT_FALSE(LoadStampPicture().isNull()) << b.name;
    }

    RemoveStampPicture();
    // A removed stamp has its own extension, which keeps it apart from one never stored, where
    // .jpg is given. Storing a new picture below replaces it.
    EXPECT_EQ(StampExtension(), u".del"_s);
    EXPECT_TRUE(LoadStampPicture().isNull());
    const QString png = dataPath(u"../new.png"_s);
    writeFile(png, picture("PNG"));
    ASSERT_TRUE(StoreStampPicture(png));
    EXPECT_EQ(StampExtension(), u".png"_s);
    EXPECT_FALSE(LoadStampPicture().isNull());
}

TEST_F(TechnicianTest, AStampThatCannotBeStoredKeepsTheOldOneAndSaysWhy)
{
    const QString jpeg = dataPath(u"../stamp.jpg"_s);
    writeFile(jpeg, picture("JPG"));
    ASSERT_TRUE(StoreStampPicture(jpeg));
    const QString stamp = dataPath(u"x-Init/razitko.jpg"_s);
    const QByteArray stored = readFile(stamp);
    ASSERT_FALSE(stored.isEmpty());
    const QString png = dataPath(u"../new.png"_s);
    writeFile(png, picture("PNG"));

    const struct
    {
        const char *name;
        // Held as a function so that the fault starts only after the settings are read and the
        // message is set.
        std::function<void()> arm;
        // The last fault lets the first replacement, that of the picture, go through and stops the
        // second, so the message names the settings file instead.
        QString namedFile;
    } faults[] = {
        { "no room", [] { WriteFaults::failAfterBytes(0); }, dataPath(u"x-Init/razitko.png"_s) },
        { "read-only folder", [] { WriteFaults::refuseNewFiles(); }, dataPath(u"x-Init/razitko.png"_s) },
        { "the picture cannot be swapped in", [] { WriteFaults::failReplace(); }, dataPath(u"x-Init/razitko.png"_s) },
        { "the settings cannot be swapped in", [] { WriteFaults::failReplaceAfter(1); }, dataPath(u"tessora.ini"_s) },
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        const QByteArray settings = readFile(dataPath(u"tessora.ini"_s));
        dialogs().expectMessage(
            u"Razítko se nepodařilo uložit. Soubor "_s + QDir::toNativeSeparators(fault.namedFile), mrOk);
        fault.arm();
        EXPECT_FALSE(StoreStampPicture(png));
        // The fault must end before the checks and before the next round.
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(readFile(dataPath(u"tessora.ini"_s)), settings);
        EXPECT_EQ(StampExtension(), u".jpg"_s);
        // The new picture has another extension and so another file name; the old file must keep
        // its bytes, as the settings still point to it.
        EXPECT_EQ(readFile(stamp), stored);
    }

    // Removing a stamp writes to the settings, so that is the file named when there is no room,
    // and the extension stays .jpg.
    dialogs().expectMessage(
        u"Razítko se nepodařilo odebrat. Soubor "_s + QDir::toNativeSeparators(dataPath(u"tessora.ini"_s)), mrOk);
    WriteFaults::failAfterBytes(0);
    RemoveStampPicture();
    WriteFaults::clear();
    EXPECT_EQ(StampExtension(), u".jpg"_s);
}
