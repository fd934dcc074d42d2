/*
 * Writes a small set of the older program's tables and text reports to disk, including rows with
 * blank, unreadable and out-of-range values for the import to cope with. The constructor makes the
 * root folder, configure() points the program's setting at it, and the write functions fill it
 * through path(), which turns the names into upper case. Report texts come from the title and
 * chapter lines of OldReportFixtures, encoded by ReportFileBytes(). The job number is part of the
 * file names, so T7, N7, M7, P7 and Q7 belong together, as do T9, N9 and M9.
 */
#include "support/OldProgramFixtures.h"

#include "core/DataLayout.h"
#include "platform/IniFile.h"
#include "platform/ParadoxTable.h"

#include "support/OldReportFixtures.h"
#include "support/ParadoxFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first, since QFile does not. WriteOnly empties an existing file, so
// writing the same report twice leaves one copy; the file is closed when `file` goes out of scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QList<ParadoxFixtureField> alpha(const QStringList &names, int width = 40)
{
    QList<ParadoxFixtureField> fields;
    for (const QString &name : names)
        fields.append({ name, ParadoxType::Alpha, width });
    return fields;
}

// An empty text becomes an invalid QVariant, so the record carries no value there instead of an
// empty string. The values must stand in the order of the table's fields.
ParadoxFixtureRecord texts(const QStringList &values)
{
    ParadoxFixtureRecord record;
    for (const QString &value : values)
        record << (value.isEmpty() ? QVariant() : QVariant(value));
    return record;
}

} // namespace

// The trailing "/" is part of m_folder: path() appends to it directly and settingFolder() counts
// it.
OldProgramFixture::OldProgramFixture(const QString &root) : m_folder(root + u"/TESSORA2/"_s)
{
    QDir().mkpath(m_folder);
}

QString OldProgramFixture::settingFolder() const
{
    // Cuts the 9 characters of "TESSORA2/" and puts the lower-case name in their place:
    // "/tmp/a/TESSORA2/" gives "/tmp/a/tessora2", without a final "/". The number has to follow
    // any change of the folder name.
    return m_folder.left(m_folder.size() - 9) + u"tessora2"_s;
}

void OldProgramFixture::configure(const QString &dataDir) const
{
    IniFile settings(dataDir + u'/' + DataLayout::SettingsFile);
    ASSERT_TRUE(settings.WriteString(u"INIT-IMPORT"_s, u"Slozka"_s, settingFolder()));
}

QString OldProgramFixture::path(const QString &relative) const
{
    // Only the relative part is changed, as the root has to keep the case it has on disk:
    // "Data/Obsah-hd.db" becomes "DATA/OBSAH-HD.DB".
    return m_folder + relative.toUpper();
}

void OldProgramFixture::writeLists() const
{
    WriteParadoxTable(path(u"Data/Odberatl.db"_s), alpha({ u"Číslo odběratele"_s, u"Firma."_s, u"Firma"_s }),
        { texts({ u"1"_s, u"Novák s.r.o."_s, u"Praha"_s }), texts({ u"2"_s, u"Dvořák"_s, QString() }) });
    // The job number as a number field: tables of the older program mix field types.
    QList<ParadoxFixtureField> jobFields = { { u"Číslo Akce"_s, ParadoxType::Long, 4 } };
    jobFields += alpha({ u"Číslo Odběratele"_s, u"Typ tessora"_s, u"Vykonáno OD"_s, u"Adresa akce - řádek1"_s,
        u"Adresa akce - řádek2"_s, u"Adresa akce - řádek3"_s });
    WriteParadoxTable(path(u"Data/Elektro/Akce-e.db"_s), jobFields,
        { { 7, u"1"_s, u"1"_s, u"5.3.2024"_s, u" Rodinný dům "_s, QVariant(), u"Praha 4"_s } });
    // Job 9 is a well-formed row; job 10 has "x" for a number and a word for the date.
    WriteParadoxTable(path(u"Data/Hromosv/Akce-h.db"_s), jobFields,
        { { 9, u"1"_s, u"2"_s, u"1.6.2023"_s, u"Sklad"_s, u"Areál"_s, QVariant() },
            { 10, u"2"_s, u"x"_s, u"brzy"_s, u"Garáž"_s, QVariant(), QVariant() } });
    // The index and the job tables differ on purpose of coverage: job 8 is listed here but has no
    // row in either job table, and job 10 has a row but is not listed.
    WriteParadoxTable(path(u"Data/Obsah-hd.db"_s), alpha({ u"Druh tessora"_s, u"Číslo Odběratele"_s, u"Cislo Akce"_s }),
        { texts({ u"1"_s, u"1"_s, u"7"_s }), texts({ u"1"_s, u"2"_s, u"8"_s }), texts({ u"2"_s, u"1"_s, u"9"_s }) });
    // The type and date differ from the row of job 7 in Akce-e (2 and 6.3.2024 against 1 and
    // 5.3.2024), so a result shows which of the two tables it came from.
    WriteParadoxTable(path(u"Data/Elektro/Spolecny/S7.db"_s),
        alpha({ u"Typ tessora"_s, u"Vykonáno OD"_s, u"Řádek1"_s, u"Řádek2"_s, u"Řádek3"_s }),
        { texts({ u"2"_s, u"6.3.2024"_s, u"Dům Novák"_s, QString(), QString() }) });
    writeBytes(
        path(u"Data/Elektro/Txtvysl/T7.txt"_s), ReportFileBytes(ElectricalTitleLines() + ElectricalChapterLines()));
    writeBytes(
        path(u"Data/Hromosv/Txtvysl/T9.txt"_s), ReportFileBytes(LightningTitleLines() + LightningChapterLines()));
}

void OldProgramFixture::writeElectricalJob() const
{
    // The same bytes as writeLists() writes to this path, so the two functions can be called in
    // either order.
    writeBytes(
        path(u"Data/Elektro/Txtvysl/T7.txt"_s), ReportFileBytes(ElectricalTitleLines() + ElectricalChapterLines()));
    // The last two fields give a range of records in M7, counted from 1. RH takes 1 to 2 and R2
    // takes 3; then come a reversed range (5 to 4), a blank record, a start that is no number, an
    // end past the five records (99), and R7, whose 2 to 3 overlaps the first two.
    WriteParadoxTable(path(u"Data/Elektro/Mereni1/N7.db"_s),
        alpha({ u"Místo měření"_s, u"Popis-řádek 1"_s, u"Popis-řádek 2"_s, u"Popis-řádek 3"_s, u"OD zaznamu"_s,
            u"DO zaznamu"_s }),
        {
            texts({ u"RH"_s, u"hlavní rozvaděč"_s, u"v chodbě"_s, QString(), u"1"_s, u"2"_s }),
            texts({ u"R2"_s, u"podružný"_s, QString(), QString(), u"3"_s, u"3"_s }),
            texts({ u"R3"_s, QString(), QString(), QString(), u"5"_s, u"4"_s }),
            texts({ QString(), QString(), QString(), QString(), QString(), QString() }),
            texts({ u"R5"_s, QString(), QString(), QString(), u"x"_s, u"2"_s }),
            texts({ u"R6"_s, QString(), QString(), QString(), u"4"_s, u"99"_s }),
            texts({ u"R7"_s, QString(), QString(), QString(), u"2"_s, u"3"_s }),
        });
    // The fourth record is blank but still counts, so the bell circuit stays number 5.
    WriteParadoxTable(path(u"Data/Elektro/Mereni2/M7.db"_s),
        alpha({ u"Jištění obvodu"_s, u"Jméno a popis obvodu"_s, u"Dimenze přívodu"_s, u"Izolační odpor"_s }),
        {
            texts({ u"B16"_s, u"světla"_s, u"CYKY 3x1,5"_s, u">200"_s }),
            texts({ u"B10"_s, u"zásuvky"_s, u"CYKY 3x2,5"_s, u"150"_s }),
            texts({ u"C25"_s, u"sporák"_s, u"CYKY 5x4"_s, u"80"_s }),
            texts({ QString(), QString(), QString(), QString() }),
            texts({ u"B6"_s, u"zvonek"_s, QString(), QString() }),
        });
    QList<ParadoxFixtureField> rooms = alpha({ u"Název prostoru"_s, u"Poznámka k prostoru"_s });
    // The number field is appended between the text fields because the records below are filled by
    // position: the 2 of the first room is its third value.
    rooms.append({ u"Prostředí prostoru"_s, ParadoxType::Short, 2 });
    rooms += alpha({ u"OD záznamu"_s, u"DO záznamu"_s, u"Měrná jednotka"_s, u"Doba odpojení"_s });
    // The ranges point into Q7: the first room has its records 1 and 2, the second has record 3.
    WriteParadoxTable(path(u"Data/Elektro/Prostor1/P7.db"_s), rooms,
        { { u"Kuchyň"_s, QVariant(), 2, u"1"_s, u"2"_s, u"1"_s, u"A"_s },
            { u"Sklep"_s, u"vlhký"_s, QVariant(), u"3"_s, u"3"_s, QVariant(), QVariant() } });
    // Mixes a decimal comma ("0,4") with texts that are no numbers ("abc", "x") and blank cells.
    WriteParadoxTable(path(u"Data/Elektro/Prostor2/Q7.db"_s),
        alpha({ u"Počet spotřebičů"_s, u"Popis spotřebiče"_s, u"IP"_s, u"N x"_s, u"P [W]"_s, u"Kategor."_s, u"OchNDN"_s,
            u"Poznámka"_s }),
        {
            texts({ u"2"_s, u"Lampa"_s, u"20"_s, u"1"_s, u"60"_s, u"1"_s, u"0,4"_s, u"strop"_s }),
            texts({ u"1"_s, u"Kamna"_s, u"44"_s, u"2"_s, u"2000"_s, u"2"_s, u"abc"_s, QString() }),
            texts({ u"1"_s, u"Pračka"_s, QString(), u"1"_s, u"x"_s, u"5"_s, QString(), QString() }),
        });
}

void OldProgramFixture::writeLightningJob() const
{
    writeBytes(
        path(u"Data/Hromosv/Txtvysl/T9.txt"_s), ReportFileBytes(LightningTitleLines() + LightningChapterLines()));
    QList<ParadoxFixtureField> objects = alpha({ u"Měřený objekt"_s, u"Počet jímačů"_s, u"Počet svodů"_s,
        u"Mataprůřez svodu 1"_s, u"Mataprůřez svodu 2"_s, u"Mataprůřez svodu 3"_s });
    // Has to stay the seventh field, where the record below holds the number 3.5.
    objects.append({ u"Měřeno jako celek"_s, ParadoxType::Number, 8 });
    objects += alpha({ u"OD zaznamu"_s, u"DO zaznamu"_s });
    WriteParadoxTable(path(u"Data/Hromosv/Mereni1/N9.db"_s), objects,
        { { u"Sklad"_s, u"2"_s, u"4"_s, u"FeZn 8"_s, QVariant(), QVariant(), 3.5, u"1"_s, u"2"_s } });
    // One resistance with a decimal comma and one that is no number; the object above covers both
    // records.
    WriteParadoxTable(path(u"Data/Hromosv/Mereni2/M9.db"_s), alpha({ u"Zemnič Nr."_s, u"Odpor"_s }),
        { texts({ u"Z1"_s, u"4,2"_s }), texts({ u"Z2"_s, u"x"_s }) });
}
