/*
 * Imports the measurement tables of an older program's job into the tables of a new job and
 * compares the rows, messages and log lines that come out. OldProgramFixture lays out the older
 * files, openJob prepares the target job and the import, and the tests then call the ImportOld
 * steps, switchboards before circuits and rooms before appliances. The steps report through
 * callbacks that fill m_log and m_errors. The last test needs no tables; it checks how unit and
 * category numbers turn into names.
 */
#include "exchange/OldMeasurementTables.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "exchange/FormParadox.h"
#include "exchange/OldProgramFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"

#include "support/OldProgramFixtures.h"
#include "support/ParadoxFixtures.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QDirIterator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class OldMeasurementTablesTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        m_old = std::make_unique<OldProgramFixture>(programDir());
        m_old->configure(dataDir());
    }

    // A new job of the type with its empty tables, and an import reading job 7 or 9 into them.
    void openJob(int typAkce)
    {
        // The job context is global, so it is set before the tables and the import are created.
        // The target is job 1 of the new program; the job read from is 7 for type 1 and 9 for any
        // other type given here.
        SetJobContext(typAkce, 1, u"nová"_s);
        Globals.Job.DefectsChapter = typAkce == 1 ? 6 : 4;
        m_db = std::make_unique<TFormDB>();
        m_files = std::make_unique<OldProgramFiles>();
        // The import is handed the reader, the files and the tables that the fixture owns. Message
        // and detail are joined by "|", so a log entry reads "Načteny obvody|5", and one without a
        // detail ends in "|".
        m_import = std::make_unique<OldMeasurementImport>(m_paradox, *m_files, *m_db, typAkce == 1 ? 7 : 9,
            OldImportReport { [this](const QString &m, const QString &d) { m_log << m + u'|' + d; },
                [this](const QString &e) { m_errors << e; }, [](const QString &) {} });
    }

    // The rows of a table, whatever its filter, each as its fields joined by "|".
    static QStringList rows(ClientDataSet &table, const QStringList &fields)
    {
        // Circuits, appliances and similar rows are filtered to the current row of their master
        // table. Without switching that off, just one master's rows would be returned: cdsRozv2
        // shows 2 circuits under its filter but holds 5.
        const bool filtered = table.filtered();
        table.setFiltered(false);
        QStringList result;
        // The loop leaves the cursor behind the last row and nothing puts it back, so checks of
        // the current position belong before the first call of rows.
        for (table.First(); !table.Eof(); table.Next()) {
            QStringList values;
            for (const QString &field : fields)
                values << table.FieldByName(field).asString();
            result << values.join(u'|');
        }
        table.setFiltered(filtered);
        return result;
    }

    std::unique_ptr<OldProgramFixture> m_old;
    TFormParadox m_paradox;
    std::unique_ptr<TFormDB> m_db;
    std::unique_ptr<OldProgramFiles> m_files;
    // Declared after the objects it was built with, so it is destroyed before them.
    std::unique_ptr<OldMeasurementImport> m_import;
    QStringList m_log;
    QStringList m_errors;
};

} // namespace

TEST_F(OldMeasurementTablesTest, SwitchboardsAndCircuitsWithTheirRanges)
{
    m_old->writeElectricalJob();
    openJob(1);
    m_import->ImportOldSwitchboards();
    m_import->ImportOldCircuits();
    // The reader is left closed and the circuits follow their switchboard again.
    EXPECT_TRUE(m_paradox.lb.isEmpty());
    // The position must be back on the first switchboard, whose two circuits, B16 and B10, are
    // what the filter then shows.
    EXPECT_EQ(m_db->cdsRozv1->RecNo(), 1);
    EXPECT_EQ(m_db->cdsRozv2->RecordCount(), 2);

    // The all-empty record is skipped; its neighbours keep their own ranges.
    EXPECT_EQ(rows(*m_db->cdsRozv1, { u"CisloMista"_s, u"MistoMereni"_s, u"Popis"_s }),
        (QStringList { u"1|RH|hlavní rozvaděč\r\nv chodbě"_s, u"2|R2|podružný"_s, u"3|R3|"_s, u"4|R5|"_s, u"5|R6|"_s,
            u"6|R7|"_s }));
    // The first column ties a circuit to its switchboard's new number. The messages below count
    // the older records, the empty one included: their 5 and 6 are rows 4 and 5 here, R5 and R6,
    // which have no circuits. Row 6 is R7 and keeps its two.
    EXPECT_EQ(rows(*m_db->cdsRozv2, { u"CisloMista"_s, u"JisteniObvodu"_s, u"JmenoPopisObvodu"_s, u"Zavada"_s }),
        (QStringList { u"1|B16|světla|0"_s, u"1|B10|zásuvky|0"_s, u"2|C25|sporák|0"_s, u"6|B10|zásuvky|0"_s,
            u"6|C25|sporák|0"_s }));
    // A range that is no number, and one beyond the table, are named and skipped.
    ASSERT_EQ(m_errors.size(), 2);
    EXPECT_TRUE(m_errors.at(0).startsWith(u"Rozvaděč 5: čísla záznamů nelze převést"_s))
        << m_errors.at(0).toStdString();
    EXPECT_TRUE(m_errors.at(1).startsWith(u"Rozvaděč 6: záznamy 4 až 99 nejsou v tabulce (má 5 záznamů)"_s))
        << m_errors.at(1).toStdString();
    EXPECT_TRUE(m_log.contains(u"Načteny rozvaděče|6"_s));
    EXPECT_TRUE(m_log.contains(u"Načteny obvody|5"_s));
}

TEST_F(OldMeasurementTablesTest, RoomsAndAppliancesFromACopyInATemporaryFolder)
{
    m_old->writeElectricalJob();
    // The older table's bytes are kept before the import, to be compared with the file at the end.
    const QByteArray original = [&] {
        QFile file(m_old->path(u"Data/Elektro/Prostor2/Q7.db"_s));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    openJob(1);
    m_import->ImportOldRooms();
    m_import->ImportOldAppliances();

    EXPECT_EQ(rows(*m_db->cdsMist1,
                  { u"NazevProstoru"_s, u"Poznamka"_s, u"Prostredi"_s, u"MernaJednotka"_s, u"DobaOdpojeni"_s }),
        (QStringList { u"Kuchyň||2|M Ohm|A"_s, u"Sklep|vlhký|0||"_s }));
    // CisloMist is the number of the appliance's room: Lampa and Kamna belong to Kuchyň, Pračka to
    // Sklep. The columns PocetSpotrebicu, Nx and P are the ones behind the totals checked below.
    EXPECT_EQ(rows(*m_db->cdsMist2,
                  { u"CisloMist"_s, u"PocetSpotrebicu"_s, u"PopisSpotrebice"_s, u"Nx"_s, u"P"_s, u"Kategorie"_s,
                      u"OchNDN"_s }),
        (QStringList { u"1|2|Lampa|1|60|světelná|0,4"_s, u"1|1|Kamna|2|2000|tepelná|"_s, u"2|1|Pračka|1|0||"_s }));
    // One value, "abc", is no number. It is reported, yet the step goes on and still logs its
    // totals.
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.at(0).contains(u"OchNDN \"abc\""_s));
    EXPECT_TRUE(m_log.contains(u"Spotřebiče sečteny|"_s));

    // The totals by category: "světelná" counts as S, "tepelná" as T.
    const IniFile settings(CurrentJobInitFile());
    // Power is pieces times Nx times P: for Lampa 2 * 1 * 60 = 120, for Kamna 1 * 2 * 2000 = 4000.
    // The count takes the pieces without Nx, so Kamna counts as 1. The default -1 tells a key that
    // was not written from a zero.
    EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Pocet3"_s, -1), 2);
    EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Vykon3"_s, -1), 120);
    EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Pocet2"_s, -1), 1);
    EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Vykon2"_s, -1), 4000);

    // Nothing was written into the older program's folder.
    QStringList files;
    for (QDirIterator it(m_old->folder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QFileInfo(it.next()).fileName();
    EXPECT_FALSE(files.contains(u"Qxw.db"_s, Qt::CaseInsensitive));
    QFile file(m_old->path(u"Data/Elektro/Prostor2/Q7.db"_s));
    file.open(QIODevice::ReadOnly);
    // The list of names shows added files; the comparison of bytes shows a change made inside the
    // table itself.
    EXPECT_EQ(file.readAll(), original);
}

TEST_F(OldMeasurementTablesTest, MissingTablesAreListedAndLeaveTheirTargetsEmpty)
{
    openJob(1);
    m_import->ImportOldSwitchboards();
    m_import->ImportOldCircuits();
    m_import->ImportOldRooms();
    m_import->ImportOldAppliances();
    // No older job was written, so none of the tables can be opened. One message per step, in the
    // order of the calls, shows that a failed step does not stop the following ones.
    EXPECT_EQ(m_errors,
        (QStringList { u"nelze otevřít db rozvaděčů"_s, u"nelze otevřít db obvodů"_s, u"nelze otevřít db místností"_s,
            u"nelze otevřít db spotřebičů"_s }));
    EXPECT_TRUE(m_db->cdsRozv1->IsEmpty());
    // The totals are not logged when the appliances could not be read.
    EXPECT_FALSE(m_log.contains(u"Spotřebiče sečteny|"_s));
}

TEST_F(OldMeasurementTablesTest, ObjectsAndElectrodes)
{
    m_old->writeLightningJob();
    // Type 2 makes the import read job 9, the one the lightning fixture wrote.
    openJob(2);
    m_import->ImportOldObjects();
    m_import->ImportOldElectrodes();
    EXPECT_EQ(
        rows(*m_db->cdsMer1,
            { u"NazevObjektu"_s, u"PocetJimacu"_s, u"PocetSvodu"_s, u"MatPrurez1"_s, u"Namereno"_s, u"Zavada"_s }),
        QStringList { u"Sklad|2|4|FeZn 8|3,5|False"_s });
    // Both electrodes belong to object 1.
    EXPECT_EQ(rows(*m_db->cdsMer2, { u"CisloObjektu"_s, u"Zemnic"_s, u"Odpor"_s }),
        (QStringList { u"1|Z1|4,2"_s, u"1|Z2|0"_s }));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(OldMeasurementTablesTest, UnitsAndCategories)
{
    // Units are numbered from 0 and end at 6, categories from 1 to 4. A number outside the range,
    // a null text and a text that is no number all give an empty name instead of an error.
    const QList<std::pair<QString, QString>> units = { { u"0"_s, u"Ohm"_s }, { u"1"_s, u"M Ohm"_s },
        { u"6"_s, u"ms"_s }, { u"7"_s, {} }, { u"12"_s, {} }, { u"-1"_s, {} }, { QString(), {} }, { u"x"_s, {} } };
    for (const auto &[number, name] : units)
        EXPECT_EQ(OldUnitName(number), name) << number.toStdString();
    const QList<std::pair<QString, QString>> categories
        = { { u"0"_s, {} }, { u"1"_s, u"světelná"_s }, { u"4"_s, u"jiná"_s }, { u"5"_s, {} }, { u"x"_s, {} } };
    for (const auto &[number, name] : categories)
        EXPECT_EQ(OldCategoryName(number), name) << number.toStdString();
}
