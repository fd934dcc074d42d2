/*
 * Checks how marked rows of a job's tables become the place names offered as defects. The fixture
 * fills master and detail tables of a TFormDB held in memory; FlaggedRowsOfJobType picks the
 * tables by job type letter and FlaggedDefectPlaces turns their marked rows into texts. The tests
 * cover names, numbers standing in for missing names, table order and the state the tables are
 * left in.
 */
#include "editor/DefectsWizard.h"

#include "core/FormDB.h"
#include "platform/ClientDataSet.h"

#include "support/TessoraTest.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The page tables of a job in memory, as the pages fill them.
class DefectsWizardTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        db = std::make_unique<TFormDB>();
        // The rows exist for the test alone, so nothing is to be written to disk.
        db->NoSave = true;
    }

    void TearDown() override
    {
        db.reset();
        TessoraTest::TearDown();
    }

    // A master row (made current, so its details go with it) and its details, each a name and a mark.
    void addMaster(ClientDataSet &master, ClientDataSet &detail, const QString &key, const QString &nameField,
        const QString &name, bool marked, const QString &detailName, const std::vector<std::pair<QString, int>> &items)
    {
        master.Append();
        // One counter runs through masters and details, padded to 15 digits so that text order
        // equals number order: the third row added gets 000000000000003.
        master.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(++m_sort, 15, 10, QChar(u'0')));
        master.FieldByName(nameField).setAsString(name);
        master.FieldByName(u"Zavada"_s).setAsBoolean(marked);
        master.Post();
        // The key is not set here; it is read back from the posted row and copied to the details
        // to tie them to it.
        const qint64 number = master.FieldByName(key).asInteger();
        for (const auto &[itemName, mark] : items) {
            detail.Append();
            detail.FieldByName(key).setAsInteger(number);
            detail.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(++m_sort, 15, 10, QChar(u'0')));
            detail.FieldByName(detailName).setAsString(itemName);
            detail.FieldByName(u"Zavada"_s).setAsInteger(mark);
            detail.Post();
        }
    }

    QStringList electroPlaces()
    {
        QStringList places;
        for (const FlaggedRows &rows : FlaggedRowsOfJobType(u"E"_s, *db))
            places += FlaggedDefectPlaces(rows);
        return places;
    }

    std::unique_ptr<TFormDB> db;

private:
    int m_sort = 0;
};

} // namespace

TEST_F(DefectsWizardTest, MarkedSwitchboardsCircuitsRoomsAndAppliancesGiveTheirPlacesInTableOrder)
{
    ClientDataSet &boards = *db->cdsRozv1;
    ClientDataSet &circuits = *db->cdsRozv2;
    addMaster(boards, circuits, u"CisloMista"_s, u"MistoMereni"_s, u"RH1"_s, false, u"JmenoPopisObvodu"_s,
        { { u"světla"_s, 1 }, { u"zásuvky"_s, 0 } });
    addMaster(boards, circuits, u"CisloMista"_s, u"MistoMereni"_s, u"R2"_s, false, u"JmenoPopisObvodu"_s, {});
    // The third switchboard, without a name, marked itself and with its second circuit marked.
    addMaster(boards, circuits, u"CisloMista"_s, u"MistoMereni"_s, {}, true, u"JmenoPopisObvodu"_s,
        { { u"kotel"_s, 0 }, { {}, 1 } });
    addMaster(*db->cdsMist1, *db->cdsMist2, u"CisloMist"_s, u"NazevProstoru"_s, u"Kotelna"_s, true,
        u"PopisSpotrebice"_s, { { {}, 1 } });
    // An empty detail mark counts as 0.
    db->cdsMist2->Append();
    db->cdsMist2->FieldByName(u"CisloMist"_s).setAsInteger(db->cdsMist1->FieldByName(u"CisloMist"_s).asInteger());
    // The highest Sort value puts the unmarked row behind the marked appliance.
    db->cdsMist2->FieldByName(u"Sort"_s).setAsString(u"999999999999999"_s);
    db->cdsMist2->Post();

    // The tables stand where the pages left them.
    boards.First();
    // Just the two circuits of RH1 are visible, since the detail table is filtered by the current
    // master.
    ASSERT_EQ(circuits.RecordCount(), 2);

    // R2 has no mark and gives no place but still counts, so the nameless switchboard is "místo
    // 3". Its second circuit is "obvod 2" because the unmarked "kotel" counts as well.
    EXPECT_EQ(electroPlaces(),
        (QStringList {
            u"RH1 - světla"_s, u"místo 3"_s, u"místo 3 - obvod 2"_s, u"Kotelna"_s, u"Kotelna - spotřebič 1"_s }));
    // Collecting the places walks through both tables, so the current row and the detail filter
    // must be back as they were.
    EXPECT_EQ(boards.RecNo(), 1);
    EXPECT_EQ(circuits.RecordCount(), 2);
    EXPECT_TRUE(circuits.filtered());
}

TEST_F(DefectsWizardTest, LightningObjectsAndElectrodesAndNothingForOtherTypes)
{
    addMaster(*db->cdsMer1, *db->cdsMer2, u"CisloObjektu"_s, u"NazevObjektu"_s, {}, false, u"Zemnic"_s,
        { { u"Z1"_s, 0 }, { {}, 1 } });
    addMaster(*db->cdsMer1, *db->cdsMer2, u"CisloObjektu"_s, u"NazevObjektu"_s, u"Garáž"_s, true, u"Zemnic"_s, {});
    QStringList places;
    for (const FlaggedRows &rows : FlaggedRowsOfJobType(u"H"_s, *db))
        places += FlaggedDefectPlaces(rows);
    // The first object is not marked itself and appears only through its second electrode; both
    // lack a name, so both are given by number.
    EXPECT_EQ(places, (QStringList { u"objekt 1 - zemnič 2"_s, u"Garáž"_s }));
    for (const QString &type : { u"S"_s, u"T"_s, u"X"_s })
        EXPECT_TRUE(FlaggedRowsOfJobType(type, *db).isEmpty()) << type.toStdString();
}
