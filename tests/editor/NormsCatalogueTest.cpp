/*
 * Checks how the norms catalogue loads, filters, searches and saves its two files, zavady.xw1 with
 * the norms and zavady.xw2 with their defects. Stored data is written through writeCatalogue(),
 * which uses a NormsCatalogue of its own, and then loaded into a second one, so what is compared
 * has gone through the files. The tables are linked: the current norm decides which defects show,
 * and the report type and the search decide which norms show, so the order of calls matters to
 * what column() returns. The last two tests compare the stored bytes before and after a save that
 * meets damaged files or armed WriteFaults.
 */
#include "editor/NormsCatalogue.h"

#include "platform/ClientDataSet.h"
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Defects refer to a norm by number, and the tests count on the first norm passed to
// writeCatalogue() getting number 1 and the next one 2. Setting t1, t2 or t3 to 11, 12 or 13 takes
// the norm away from that letter.
struct Norm
{
    QString norma;
    int t1 = 1, t2 = 2, t3 = 3; // offered to E, H and S
    QString popis = {};
};

struct Defect
{
    int norm; // CisloNormy
    QString popis;
    QString text;
    QString clanek = {};
};

// A catalogue written to the data folder as the catalogue editor leaves it.
class NormsCatalogueTest : public TessoraTest
{
protected:
    // An ASSERT in here returns from this helper and not from the calling test. Rows already
    // stored in the folder are loaded and kept, which would shift the norm numbers the defects
    // refer to, so callers start without the two files.
    void writeCatalogue(const std::vector<Norm> &norms, const std::vector<Defect> &defects)
    {
        NormsCatalogue catalogue;
        ASSERT_TRUE(catalogue.Load(dir()).isEmpty());
        ClientDataSet &n = *catalogue.cdsZav1;
        for (const Norm &norm : norms) {
            n.Append();
            n.FieldByName(u"Norma"_s).setAsString(norm.norma);
            n.FieldByName(u"Popis"_s).setAsString(norm.popis);
            n.FieldByName(u"t1"_s).setAsInteger(norm.t1);
            n.FieldByName(u"t2"_s).setAsInteger(norm.t2);
            n.FieldByName(u"t3"_s).setAsInteger(norm.t3);
            n.Post();
        }
        ClientDataSet &d = *catalogue.cdsZav2;
        // The defects are filtered to the current norm, but the rows added below belong to several
        // norms.
        d.setFiltered(false);
        int sort = 0;
        for (const Defect &defect : defects) {
            d.Append();
            d.FieldByName(u"CisloNormy"_s).setAsInteger(defect.norm);
            d.FieldByName(u"Popis"_s).setAsString(defect.popis);
            d.FieldByName(u"Text"_s).setAsString(defect.text);
            d.FieldByName(u"Clanek"_s).setAsString(defect.clanek);
            // The order is kept as text, so the number is padded to 15 digits: the second defect
            // gets 000000000000002 and a tenth would still sort after it. The counter runs on
            // across norms.
            d.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(++sort, 15, 10, QChar(u'0')));
            d.Post();
        }
        QString error;
        ASSERT_TRUE(catalogue.Save(&error)) << error.toStdString();
    }

    QString dir() const { return dataDir() + u'/'; }

    // Goes by the visible rows, so the result shows the effect of the filter as well as the sort
    // order.
    static QStringList column(const ClientDataSet &table, const QString &field)
    {
        QStringList values;
        for (int i = 0; i < table.visibleCount(); ++i)
            values << table.visibleRow(i).text(field);
        return values;
    }
};

} // namespace

TEST_F(NormsCatalogueTest, MissingFilesGiveAnEmptyCatalogueThatIsWrittenAtTheNextSave)
{
    NormsCatalogue catalogue;
    EXPECT_TRUE(catalogue.Load(dir()).isEmpty());
    EXPECT_TRUE(catalogue.cdsZav1->IsEmpty());
    EXPECT_TRUE(catalogue.cdsZav2->IsEmpty());
    // An empty search text counts as success even when there is nothing to find.
    EXPECT_TRUE(catalogue.SearchCatalogue({}));
    ASSERT_TRUE(catalogue.Save());
    EXPECT_TRUE(QFile::exists(dataPath(u"zavady.xw1"_s)));
    EXPECT_TRUE(QFile::exists(dataPath(u"zavady.xw2"_s)));
}

TEST_F(NormsCatalogueTest, DefectsFollowTheCurrentNormInTheirOrder)
{
    writeCatalogue({ { u"ČSN 33 2000-4-41"_s }, { u"ČSN 33 1500"_s } },
        { { 1, u"kryt"_s, u"Chybí kryt."_s }, { 2, u"revize"_s, u"Chybí revize."_s },
            { 1, u"svorka"_s, u"Uvolněná svorka."_s } });
    NormsCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(dir()).isEmpty());
    // Norms in the order of their designation.
    EXPECT_EQ(column(*catalogue.cdsZav1, u"Norma"_s), (QStringList { u"ČSN 33 1500"_s, u"ČSN 33 2000-4-41"_s }));
    // After loading, the first norm in sort order is current. That is ČSN 33 1500, which was
    // written second and so has number 2, and its one defect is "revize".
    EXPECT_EQ(column(*catalogue.cdsZav2, u"Popis"_s), QStringList { u"revize"_s });
    catalogue.cdsZav1->Next();
    EXPECT_EQ(column(*catalogue.cdsZav2, u"Popis"_s), (QStringList { u"kryt"_s, u"svorka"_s }));
    EXPECT_EQ(catalogue.cdsZav2->RecNo(), 1);
    // A norm being added has no defects yet.
    catalogue.cdsZav1->Append();
    EXPECT_TRUE(catalogue.cdsZav2->IsEmpty());
    // Leaves the insert state without storing the half-made norm.
    catalogue.cdsZav1->Cancel();
}

TEST_F(NormsCatalogueTest, TheReportTypeChoosesTheNormsOfItsCategory)
{
    // Offered to lightning protection only.
    writeCatalogue({ { u"ČSN EN 62305"_s, 11, 2, 13 }, { u"ČSN 33 2000"_s, 1, 12, 13 } },
        { { 1, u"jímač"_s, u"Chybí jímač."_s } });
    NormsCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(dir()).isEmpty());
    // The first norm has just t2 at its default and the second just t1, so H and E show one norm
    // each. Both have t3 at 13, which leaves S with none. T and X show both norms.
    const struct
    {
        QString letter;
        QStringList norms;
    } cases[] = {
        { u"H"_s, { u"ČSN EN 62305"_s } },
        { u"E"_s, { u"ČSN 33 2000"_s } },
        { u"S"_s, {} },
        { u"T"_s, { u"ČSN 33 2000"_s, u"ČSN EN 62305"_s } },
        { u"X"_s, { u"ČSN 33 2000"_s, u"ČSN EN 62305"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        catalogue.FilterNormsByReportType(c.letter);
        EXPECT_EQ(catalogue.reportTypeLetter(), c.letter);
        // Sorted by designation, ČSN 33 2000 comes first wherever it is shown, and it has no
        // defects. Under H the first norm is ČSN EN 62305, which owns the single defect, hence the
        // count of 1 there.
        EXPECT_EQ(column(*catalogue.cdsZav1, u"Norma"_s), c.norms);
        // The defects follow the first norm shown; with no norm there are none.
        EXPECT_EQ(catalogue.cdsZav2->RecordCount(), c.letter == u"H"_s ? 1 : 0);
    }
}

TEST_F(NormsCatalogueTest, SearchFindsTextAndDescriptionInAnyCaseOverAllCategories)
{
    writeCatalogue(
        {
            { u"A elektro"_s, 1, 12, 13 },
            { u"B hromosvod"_s, 11, 2, 13 },
            { u"C stroje"_s, 11, 12, 3 },
        },
        {
            { 1, u"Izolace"_s, u"Poškozená izolace vodiče."_s },
            { 1, u"kryt"_s, u"Chybí kryt."_s },
            { 2, u"svod"_s, u"Svod bez IZOLační vzdálenosti."_s },
            { 3, u"izolátor"_s, u"Prasklý."_s },
            { 3, u"100% kryt"_s, u"Kryt_A není."_s },
        });
    NormsCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(dir()).isEmpty());
    catalogue.FilterNormsByReportType(u"E"_s);

    ASSERT_TRUE(catalogue.SearchCatalogue(u"izol"_s));
    EXPECT_EQ(catalogue.searchKey(), u"IZOL"_s);
    // Counted over all norms, also those of other categories.
    EXPECT_EQ(catalogue.searchMatchCount(), 3);
    // Only the electrical norm holding a match is shown, with its matching defect.
    EXPECT_EQ(column(*catalogue.cdsZav1, u"Norma"_s), QStringList { u"A elektro"_s });
    EXPECT_EQ(column(*catalogue.cdsZav2, u"Popis"_s), QStringList { u"Izolace"_s });

    // Typed characters are matched literally.
    catalogue.FilterNormsByReportType(u"X"_s);
    ASSERT_TRUE(catalogue.SearchCatalogue(u"kryt_a"_s));
    EXPECT_EQ(catalogue.searchMatchCount(), 1);
    EXPECT_EQ(column(*catalogue.cdsZav2, u"Popis"_s), QStringList { u"100% kryt"_s });
    EXPECT_TRUE(catalogue.SearchCatalogue(u"100%"_s));
    EXPECT_EQ(catalogue.searchMatchCount(), 1);
    // As wildcards these two characters would match nearly anything. Taken literally, they need an
    // underscore followed by a percent sign, which no defect has.
    EXPECT_FALSE(catalogue.SearchCatalogue(u"_%"_s));

    // No match: the search is off again and every norm of the type is back.
    catalogue.FilterNormsByReportType(u"E"_s);
    // The type is set back to E first, so the norms expected below are those of one category and
    // not the whole catalogue.
    EXPECT_FALSE(catalogue.SearchCatalogue(u"zemnič"_s));
    EXPECT_TRUE(catalogue.searchKey().isEmpty());
    EXPECT_EQ(column(*catalogue.cdsZav1, u"Norma"_s), QStringList { u"A elektro"_s });
    EXPECT_EQ(column(*catalogue.cdsZav2, u"Popis"_s), (QStringList { u"Izolace"_s, u"kryt"_s }));

    // An empty text ends a search.
    ASSERT_TRUE(catalogue.SearchCatalogue(u"kryt"_s));
    EXPECT_TRUE(catalogue.SearchCatalogue({}));
    catalogue.FilterNormsByReportType(u"X"_s);
    EXPECT_EQ(catalogue.cdsZav1->RecordCount(), 3);
    // With no search on, the count covers the five defects stored.
    EXPECT_EQ(catalogue.searchMatchCount(), 5);
}

TEST_F(NormsCatalogueTest, UnreadableFilesAreReportedAndNeverWrittenOver)
{
    const QByteArray garbage = "this is no table";
    // Damaged norms hold back both files, because defects refer to norms by number. Damaged
    // defects hold back just their own file, and the norms are saved with the added row.
    const struct
    {
        const char *name;
        QString damaged;
        bool normsKept; // the norms file as it was before the save
    } cases[] = {
        { "norms", u"zavady.xw1"_s, true },
        { "defects", u"zavady.xw2"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A damaged file from the previous case would make the load inside writeCatalogue() report
        // an error.
        QFile::remove(dataPath(u"zavady.xw1"_s));
        QFile::remove(dataPath(u"zavady.xw2"_s));
        writeCatalogue({ { u"ČSN 33 2000"_s } }, { { 1, u"kryt"_s, u"Chybí kryt."_s } });
        writeFile(dataPath(c.damaged), garbage);
        // Read after the damage is done, so for the damaged file this holds the garbage.
        const QByteArray normsBefore = readFile(dataPath(u"zavady.xw1"_s));
        const QByteArray defectsBefore = readFile(dataPath(u"zavady.xw2"_s));

        NormsCatalogue catalogue;
        const QStringList errors = catalogue.Load(dir());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().contains(c.damaged)) << errors.front().toStdString();
        // What is in memory is edited, the save succeeds, and the damaged file stays untouched.
        catalogue.cdsZav1->Append();
        catalogue.cdsZav1->FieldByName(u"Norma"_s).setAsString(u"nová"_s);
        catalogue.cdsZav1->Post();
        ASSERT_TRUE(catalogue.Save());
        EXPECT_EQ(readFile(dataPath(c.damaged)), garbage);
        // Defects are never saved without their norms.
        EXPECT_EQ(readFile(dataPath(u"zavady.xw2"_s)), c.normsKept ? defectsBefore : garbage);
        EXPECT_EQ(readFile(dataPath(u"zavady.xw1"_s)) == normsBefore, c.normsKept);
    }
}

TEST_F(NormsCatalogueTest, AFailedSaveLeavesBothStoredFilesAsTheyWere)
{
    writeCatalogue({ { u"ČSN 33 2000"_s } }, { { 1, u"kryt"_s, u"Chybí kryt."_s } });
    const QByteArray norms = readFile(dataPath(u"zavady.xw1"_s));
    const QByteArray defects = readFile(dataPath(u"zavady.xw2"_s));
    NormsCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(dir()).isEmpty());
    // The edit makes the new norms differ from the stored ones, so a save that went through by
    // mistake would show in the bytes.
    catalogue.cdsZav1->Edit();
    catalogue.cdsZav1->FieldByName(u"Norma"_s).setAsString(u"ČSN 33 2000 ed. 2"_s);
    catalogue.cdsZav1->Post();

    // Each file is written beside itself (one swap each), then both are swapped in.
    const struct
    {
        const char *name;
        std::function<void()> arm;
        QString failedFile;
    } faults[] = {
        { "no room", [] { WriteFaults::failAfterBytes(0); }, u"zavady.xw1"_s },
        { "read-only folder", [] { WriteFaults::refuseNewFiles(); }, u"zavady.xw1"_s },
        { "the norms cannot be written", [] { WriteFaults::failReplaceAfter(0); }, u"zavady.xw1"_s },
        { "the defects cannot be written", [] { WriteFaults::failReplaceAfter(1); }, u"zavady.xw2"_s },
        { "the norms cannot be swapped in", [] { WriteFaults::failReplaceAfter(2); }, u"zavady.xw1"_s },
        { "the defects cannot be swapped in", [] { WriteFaults::failReplaceAfter(3); }, u"zavady.xw2"_s },
    };
    // The number given to failReplaceAfter() is how many replacements still succeed. With 3, both
    // files are written beside themselves and the norms are already swapped in when the defects
    // fail, so the old norms have to come back.
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.arm();
        QString error;
        EXPECT_FALSE(catalogue.Save(&error));
        // Disarmed before the files are read, and so that the fault does not reach the next round
        // or the final save.
        WriteFaults::clear();
        EXPECT_TRUE(error.contains(fault.failedFile)) << error.toStdString();
        // The message names the stored file the user knows, not the temporary one.
        EXPECT_FALSE(error.contains(u".tmp-"_s)) << error.toStdString();
        EXPECT_EQ(readFile(dataPath(u"zavady.xw1"_s)), norms);
        EXPECT_EQ(readFile(dataPath(u"zavady.xw2"_s)), defects);
        EXPECT_EQ(QDir(dir()).entryList({ u"*.tmp-*"_s, u"*.old-*"_s }, QDir::Files), QStringList());
    }

    // The same catalogue still holds the edit after six failed saves and can be stored without
    // loading again.
    ASSERT_TRUE(catalogue.Save());
    NormsCatalogue reloaded;
    ASSERT_TRUE(reloaded.Load(dir()).isEmpty());
    EXPECT_EQ(column(*reloaded.cdsZav1, u"Norma"_s), QStringList { u"ČSN 33 2000 ed. 2"_s });
    EXPECT_EQ(column(*reloaded.cdsZav2, u"Text"_s), QStringList { u"Chybí kryt."_s });
}
