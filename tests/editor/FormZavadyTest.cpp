/*
 * Exercises the catalogue of norms and defects on two levels. The NormFileTest tests call
 * MergeNormFile() on a catalogue in memory and look at the rows a norm file produces. The
 * FormZavadyTest tests drive the window over the defects page of a job, whose catalogue SetUp()
 * writes to disk for the page to load. Both fixtures start from the three norms of
 * fillCatalogue(), and a category flag reads n for on and n + 10 for off. The filter matters
 * throughout, because Lookup() and the lists of shown rows see only what passes it.
 */
#include "editor/FormZavady.h"

#include "core/FormInput.h"
#include "core/JobTypeImages.h"
#include "core/RowOperations.h"
#include "editor/Form6zav.h"
#include "editor/NormFiles.h"
#include "editor/NormsCatalogue.h"
#include "platform/CodePages.h"
#include "platform/PositionLabel.h"

#include "TablePageFixture.h"

#include <QFile>

#include <QLabel>
#include <QPlainTextEdit>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Lists the rows hidden by the filter too, which is lifted for as long as the guard lives, that is
// until the return. Comparing such lists before and after a step shows that nothing was left
// behind out of sight.
QStringList allValues(ClientDataSet &table, const QString &field)
{
    const ShowAllRows all(table);
    QStringList texts;
    for (int i = 0; i < table.visibleCount(); ++i)
        texts << table.visibleRow(i).text(field);
    return texts;
}

// Finds the row by key without making it current. A row that is not found gives eight zeros, which
// fits no valid set of flags, so a hidden or missing norm fails the comparison.
QList<int> flagsOf(ClientDataSet &table, const QString &keyField, const QVariant &key)
{
    QList<int> flags;
    for (int n = 1; n <= 8; ++n)
        flags << table.Lookup(keyField, key, u"t"_s + QString::number(n)).toInt();
    return flags;
}

// A catalogue of two electrical norms (the first with two defects) and a lightning one.
void fillCatalogue(NormsCatalogue &catalogue)
{
    const auto norm = [&](const QString &name, int t1, int t2, const QString &description) {
        ClientDataSet &n = *catalogue.cdsZav1;
        n.Append();
        n.FieldByName(u"Norma"_s).setAsString(name);
        n.FieldByName(u"Popis"_s).setAsString(description);
        n.FieldByName(u"Aktivni"_s).setAsInteger(1);
        n.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        // All categories are off at first (11 to 18); only t1 and t2 are then set, so the
        // electrical norms read 1, 12, 13 and on, and the lightning norm 11, 2, 13 and on.
        for (int m = 1; m <= 8; ++m)
            n.FieldByName(u"t"_s + QString::number(m)).setAsInteger(m + 10);
        n.FieldByName(u"t1"_s).setAsInteger(t1);
        n.FieldByName(u"t2"_s).setAsInteger(t2);
        n.Post();
        return catalogue.cdsZav1->Lookup(u"Norma"_s, name, u"CisloNormy"_s).toLongLong();
    };
    const auto defect = [&](qint64 normNumber, const QString &popis, const QString &article, const QString &text) {
        ClientDataSet &d = *catalogue.cdsZav2;
        d.Append();
        d.FieldByName(u"CisloNormy"_s).setAsInteger(normNumber);
        d.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        d.FieldByName(u"Popis"_s).setAsString(popis);
        d.FieldByName(u"Clanek"_s).setAsString(article);
        d.FieldByName(u"Text"_s).setAsString(text);
        d.Post();
    };
    const qint64 electro = norm(u"ČSN 33 2000-4-41"_s, 1, 12, u"Ochrana před úrazem"_s);
    norm(u"ČSN 33 2000-5-54"_s, 1, 12, u"Uzemnění"_s);
    const qint64 lightning = norm(u"ČSN EN 62305"_s, 11, 2, u"Ochrana před bleskem"_s);
    defect(electro, u"pospojování"_s, u"411.3.1.1"_s, u"Chybí ochranné pospojování."_s);
    defect(electro, u"vypínací čas"_s, u"411.3.2"_s, u"Vypínací čas je delší než dovolený."_s);
    defect(lightning, u"svod"_s, u"5.3"_s, u"Chybí svod jímače."_s);
}

class NormFileTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        fillCatalogue(catalogue);
        // With the filter on, Lookup() would miss norms of other categories, and a test could take
        // a merged norm for a missing one.
        catalogue.cdsZav1->setFiltered(false);
    }
    QString normFile(const QByteArray &bytes, const QString &name = u"n.xwz"_s)
    {
        const QString path = dataPath(u"import/"_s + name);
        writeFile(path, bytes);
        return path;
    }
    NormsCatalogue catalogue;
};

} // namespace

TEST_F(NormFileTest, ANormFileAddsItsNormAndDefectsOnce)
{
    // The sections stand out of order, two of them share a sort key, one has it empty, and the
    // norm brings a number and a state of its own (77 and 0) that must not be taken over. Both
    // ways of writing a line break occur: the characters 1 and 2, and #xwSpec#. The literal is
    // split before "druhý" because d is a hexadecimal digit and would join the escape before it.
    const QString path = normFile(EncodeCp1250(
        u"[Norma]\r\nNorma=ČSN 33 2000-7-701\r\nPopis=Koupelny\r\nPlatiOd=2007\r\nStav=platná\r\nt1=1\r\nt2=12\r\n"
        u"t3=13\r\nCisloNormy=77\r\nAktivni=0\r\n[Sys]\r\nPocet=3\r\n"
        u"[1]\r\nPopis=zásuvka\r\nText=První řádek\x01\x02"
        u"druhý\r\nClanek=701.512\r\nSort=240101000000001\r\n"
        u"[3]\r\nPopis=starý zápis\r\nText=a#xwSpec#b\r\nSort=\r\n"
        u"[2]\r\nPopis=vypínač\r\nSort=240101000000001\r\n"_s));
    const NormFileMerge merge = MergeNormFile(catalogue, path);
    EXPECT_EQ(merge.status, NormFileMerge::Merged) << merge.error.toStdString();
    ClientDataSet &norms = *catalogue.cdsZav1;
    const QVariant key = norms.Lookup(u"Norma"_s, u"ČSN 33 2000-7-701"_s, u"CisloNormy"_s);
    ASSERT_TRUE(key.isValid());
    // The number is given by this catalogue, where 77 could belong to another norm, and a merged
    // norm starts as active whatever the file says.
    EXPECT_NE(key.toInt(), 77);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-7-701"_s, u"Aktivni"_s).toInt(), 1);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-7-701"_s, u"Editovano"_s).toString(), u"X"_s);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-7-701"_s, u"Stav"_s).toString(), u"platná"_s);
    EXPECT_EQ(flagsOf(norms, u"CisloNormy"_s, key), (QList<int> { 1, 12, 13, 4, 5, 6, 7, 8 }));

    ClientDataSet &defects = *catalogue.cdsZav2;
    const ShowAllRows all(defects);
    QStringList texts;
    QStringList sorts;
    for (int i = 0; i < defects.visibleCount(); ++i) {
        const RowView row = defects.visibleRow(i);
        if (row.integer(u"CisloNormy"_s) == key.toLongLong()) {
            texts << row.text(u"Popis"_s) + u'|' + row.text(u"Text"_s);
            sorts << row.text(u"Sort"_s);
            EXPECT_EQ(row.text(u"Editovano"_s), u"X"_s);
        }
    }
    // In the order of their numbers; a stored key is taken unless it is empty or taken already.
    EXPECT_EQ(texts, (QStringList { u"zásuvka|První řádek\r\ndruhý"_s, u"vypínač|"_s, u"starý zápis|a\r\nb"_s }))
        << texts.join(u" ; "_s).toStdString();
    // The first defect keeps the key from the file. The second asks for the same one and the third
    // has none, so both get new keys: three different keys, one of them from the file.
    EXPECT_EQ(sorts.count(u"240101000000001"_s), 1);
    EXPECT_EQ(QSet<QString>(sorts.begin(), sorts.end()).size(), 3);
    const QVariant first = defects.Lookup(u"Popis"_s, u"zásuvka"_s, u"CisloZavady"_s);
    EXPECT_EQ(flagsOf(defects, u"CisloZavady"_s, first), (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));

    // The same norm again changes nothing.
    const int normCount = norms.RecordCount();
    const int defectCount = defects.RecordCount();
    EXPECT_EQ(MergeNormFile(catalogue, path).status, NormFileMerge::AlreadyPresent);
    EXPECT_EQ(norms.RecordCount(), normCount);
    EXPECT_EQ(defects.RecordCount(), defectCount);
}

TEST_F(NormFileTest, MissingOrOddKeysGiveSafeDefaults)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString norm;
        // Expected t1 to t8. An empty list skips the check of the norm's name and flags; the
        // status and the number of defects are still checked.
        QList<int> flags;
        int defects;
    };
    // A flag for category n ends as n or n + 10: t1=5 gives 1, t2=99 gives 12, t3=-3 gives 3 and
    // t4=x gives 4. The count is an upper limit, not a number of defects to make: 2000000000
    // yields only sections 1 and 5, without [01] and [0], while -4 yields none. The junk is built
    // with an explicit length of 11, because it begins with a zero byte, which would otherwise end
    // it at once.
    const std::vector<Case> cases = {
        { "no section Sys, no flags", "[Norma]\r\nNorma=A\r\n", u"A"_s, { 1, 2, 3, 4, 5, 6, 7, 8 }, 0 },
        { "flags beyond n and n + 10", "[Norma]\r\nNorma=B\r\nt1=5\r\nt2=99\r\nt3=-3\r\nt4=x\r\n", u"B"_s,
            { 1, 12, 3, 4, 5, 6, 7, 8 }, 0 },
        { "no norm name", "[Sys]\r\nPocet=1\r\n[1]\r\nPopis=p\r\n", u"(bez názvu)"_s, { 1, 2, 3, 4, 5, 6, 7, 8 }, 1 },
        { "a huge count with two sections",
            "[Norma]\r\nNorma=C\r\n[Sys]\r\nPocet=2000000000\r\n[1]\r\nPopis=a\r\n"
            "[5]\r\nPopis=b\r\n[01]\r\nPopis=c\r\n[0]\r\nPopis=d\r\n",
            u"C"_s, { 1, 2, 3, 4, 5, 6, 7, 8 }, 2 },
        { "a negative count", "[Norma]\r\nNorma=D\r\n[Sys]\r\nPocet=-4\r\n[1]\r\nPopis=a\r\n", u"D"_s,
            { 1, 2, 3, 4, 5, 6, 7, 8 }, 0 },
        { "a byte order mark and bare line feeds",
            "\xEF\xBB\xBF[Norma]\nNorma=E\nt1=11\n[Sys]\nPocet=1\n[1]\nPopis=x\n", u"E"_s, { 11, 2, 3, 4, 5, 6, 7, 8 },
            1 },
        { "binary junk", QByteArray("\x00\x01[\xff\xfe=\r\n\r\r\n", 11), u"(bez názvu)"_s, {}, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases use the name "(bez názvu)"; in a shared catalogue the second would come back
        // as AlreadyPresent instead of Merged.
        NormsCatalogue fresh;
        fresh.cdsZav1->setFiltered(false);
        const NormFileMerge merge = MergeNormFile(fresh, normFile(c.bytes));
        ASSERT_EQ(merge.status, NormFileMerge::Merged) << merge.error.toStdString();
        const QVariant key = fresh.cdsZav1->Lookup(u"Norma"_s, c.norm, u"CisloNormy"_s);
        ASSERT_TRUE(key.isValid() || c.flags.isEmpty());
        if (!c.flags.isEmpty()) {
            EXPECT_EQ(flagsOf(*fresh.cdsZav1, u"CisloNormy"_s, key), c.flags);
        }
        EXPECT_EQ(allValues(*fresh.cdsZav2, u"Popis"_s).size(), c.defects);
    }
}

TEST_F(NormFileTest, OnlyRegularNormFilesOfTheImportFolderArePending)
{
    normFile("[Norma]\r\nNorma=A\r\n", u"b.xwz"_s);
    normFile("[Norma]\r\nNorma=B\r\n", u"a.XWZ"_s);
    normFile("x", u"c.xwx"_s);
    QDir().mkpath(dataPath(u"import/d.xwz"_s));
    QFile::link(dataPath(u"import/b.xwz"_s), dataPath(u"import/e.xwz"_s));
    // The name alone does not decide: the folder d.xwz and the link e.xwz are left out, while the
    // upper-case ending of a.XWZ is accepted. The result is in order of names, not of creation.
    EXPECT_EQ(
        PendingNormFiles(dataDir() + u'/'), (QStringList { dataPath(u"import/a.XWZ"_s), dataPath(u"import/b.xwz"_s) }));
}

namespace {

// The catalogue window over the defects page of an electrical job.
class FormZavadyTest : public TablePageTest
{
protected:
    // The catalogue is written to the data folder before a job is opened, since the page reads it
    // from there. A fatal failure in SetUp() keeps the test body from running on an empty
    // catalogue.
    void SetUp() override
    {
        TablePageTest::SetUp();
        NormsCatalogue catalogue;
        catalogue.Load(dataDir() + u'/');
        fillCatalogue(catalogue);
        ASSERT_TRUE(catalogue.Save());
    }

    TForm6zav *openDefects()
    {
        openJob(1);
        return goTo<TForm6zav>(6);
    }

    // The window shown (not modally) over the page, as the pick makes it.
    std::unique_ptr<TFormZavady> openCatalogue(TForm6zav &page)
    {
        // The filter comes first, because the window lists what the page's catalogue lets through;
        // the empty search then fills it with every such norm. show() returns at once, unlike a
        // modal call, and the events are processed so that the grids have their layout before a
        // click is aimed at a cell. The caller owns the window, which is gone at the end of the
        // test body, before the fixture is torn down.
        page.catalogue().FilterNormsByReportType(u"E"_s);
        auto window = std::make_unique<TFormZavady>(page);
        window->SearchCatalogue({});
        window->show();
        QApplication::processEvents();
        return window;
    }

    static QStringList shown(const ClientDataSet &table, const QString &field)
    {
        QStringList texts;
        for (int i = 0; i < table.visibleCount(); ++i)
            texts << table.visibleRow(i).text(field);
        return texts;
    }

    // QLabel has no click() of its own, so a real mouse event is needed; the pending events are
    // then run, so that what the click set off is done before the checks.
    static void clickLabel(QLabel *label)
    {
        QTest::mouseClick(label, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Compared as QImage, whose == goes by the pixels; QPixmap offers no such comparison.
    static QImage picture(const QLabel *label) { return label->pixmap().toImage(); }

    // Builds the script for one input window. The lambda keeps copies of the text and the answer,
    // since it runs only after this function has returned.
    static std::function<int(QDialog &)> typeInput(const QString &text, int answer = mrOk)
    {
        return [text, answer](QDialog &dialog) {
            static_cast<TFormInput &>(dialog).eMain->setText(text);
            return answer;
        };
    }
};

} // namespace

TEST_F(FormZavadyTest, NormsButtonMergesWaitingNormFilesAndVlozitTakesTheDefect)
{
    // One new norm, one naming a norm already there: both are removed from the import folder.
    writeFile(dataPath(u"import/nova.xwz"_s),
        EncodeCp1250(u"[Norma]\r\nNorma=ČSN 33 2000-7-701\r\nt1=1\r\n[Sys]\r\nPocet=1\r\n[1]\r\nPopis=koupelna\r\n"
                     u"Clanek=701.5\r\nText=Zásuvka v zóně 1.\r\n"_s));
    writeFile(dataPath(u"import/stara.xwz"_s), EncodeCp1250(u"[Norma]\r\nNorma=ČSN EN 62305\r\nPopis=jiná\r\n"_s));
    TForm6zav *page = openDefects();
    ASSERT_NE(page, nullptr);
    dialogs().expectModal(u"FormZavady"_s, [this, page](QDialog &dialog) {
        auto &window = static_cast<TFormZavady &>(dialog);
        EXPECT_EQ(window.windowTitle(), u"xw Tessora - seznam závad"_s);
        EXPECT_EQ(window.width(), 800);
        // The merge is over before the script runs, and the file of a norm already present is
        // deleted as well, though nothing was taken from it.
        EXPECT_TRUE(QDir(dataPath(u"import"_s)).entryList(QDir::Files).isEmpty());
        // The electrical norms, the merged one among them, without a search.
        EXPECT_EQ(shown(*page->cdsZav1, u"Norma"_s),
            (QStringList { u"ČSN 33 2000-4-41"_s, u"ČSN 33 2000-5-54"_s, u"ČSN 33 2000-7-701"_s }));
        EXPECT_EQ(page->cdsZav1->Lookup(u"Norma"_s, u"ČSN EN 62305"_s, u"Popis"_s).toString(), QString());
        // Without a search the title counts the whole catalogue: two defects of ČSN 33 2000-4-41,
        // one of the merged norm and one of the lightning norm, which the grid does not list.
        EXPECT_EQ(window.nxhpHledani->title(), u"HLEDÁNÍ (nalezených závad: 4)"_s);
        EXPECT_FALSE(window.nxbVse->isEnabled());
        EXPECT_TRUE(window.lDlouhyText->isHidden());
        // The merged norm's defect, reached from the norms grid by F2 twice.
        window.nxdbgNormy->setFocus();
        QTest::keyClick(window.nxdbgNormy, Qt::Key_F2);
        QTest::keyClick(window.nxdbgNormy, Qt::Key_F2);
        EXPECT_EQ(window.dbePopis->text(), u"koupelna"_s);
        EXPECT_EQ(window.lPozice->text(), u"1/1"_s);
        // Enter in the norms grid goes to the defects, Enter there takes the defect.
        QTest::keyClick(window.nxdbgNormy, Qt::Key_Return);
        EXPECT_TRUE(window.nxdbgTemp->hasFocus() || QApplication::focusWidget() == window.nxdbgTemp);
        QTest::keyClick(window.nxdbgTemp, Qt::Key_Return);
        return DialogScript::UseDialogResult;
    });
    page->nxbNormy->click();
    dialogs().verifyAllConsumed();
    ClientDataSet &defects = *FormDB->cdsZav;
    ASSERT_EQ(defects.RecordCount(), 1);
    EXPECT_EQ(defects.FieldByName(u"Norma"_s).asString(), u"ČSN 33 2000-7-701"_s);
    EXPECT_EQ(defects.FieldByName(u"Clanek"_s).asString(), u"701.5"_s);
    EXPECT_EQ(defects.FieldByName(u"Text"_s).asString(), u"Zásuvka v zóně 1."_s);
    EXPECT_TRUE(page->isVisible());

    // The merge is in the catalogue the page saves.
    closeToJobList();
    // Loaded afresh from the disk, after the page has been left, so the check is of the saved file
    // and not of the page's catalogue in memory.
    NormsCatalogue saved;
    saved.Load(dataDir() + u'/');
    EXPECT_TRUE(saved.cdsZav1->Locate(u"Norma"_s, u"ČSN 33 2000-7-701"_s));
}

TEST_F(FormZavadyTest, TheCategoryIconsFilterAndTheCategoryCellsSetTheFlags)
{
    TForm6zav *page = openDefects();
    ASSERT_NE(page, nullptr);
    auto window = openCatalogue(*page);
    ClientDataSet &norms = *page->cdsZav1;
    const QImage on2 = JobTypeImage(2).toImage();
    const QImage off2 = JobTypeImage(12).toImage();
    EXPECT_EQ(picture(window->i1), JobTypeImage(1).toImage());
    EXPECT_EQ(picture(window->i2), off2);

    // Lightning protection alone, then all categories, then back to the job's own.
    clickLabel(window->i2);
    EXPECT_EQ(shown(norms, u"Norma"_s), QStringList { u"ČSN EN 62305"_s });
    EXPECT_EQ(picture(window->i2), on2);
    EXPECT_EQ(picture(window->i1), JobTypeImage(11).toImage());
    clickLabel(window->iVse);
    EXPECT_EQ(shown(norms, u"Norma"_s).size(), 3);
    EXPECT_EQ(picture(window->i1), JobTypeImage(1).toImage());
    EXPECT_EQ(picture(window->i2), on2);
    EXPECT_EQ(picture(window->i3), JobTypeImage(3).toImage());
    // The current norm stays current across the change.
    ASSERT_TRUE(norms.Locate(u"Norma"_s, u"ČSN 33 2000-5-54"_s));
    // The current norm is the second of the electrical ones, not the first, so a filter change
    // that fell back to the first row would show up here.
    clickLabel(window->iVse);
    EXPECT_EQ(page->catalogue().reportTypeLetter(), u"E"_s);
    EXPECT_EQ(norms.FieldByName(u"Norma"_s).asString(), u"ČSN 33 2000-5-54"_s);

    // The category columns, shown by the switch; a right click makes the norm lightning only.
    EXPECT_FALSE(window->nxdbgNormy->isColumnVisible(TFormZavady::ColT2));
    const int popisWidth = window->nxdbgNormy->columnWidth(TFormZavady::ColPopis);
    clickLabel(window->iSet0);
    EXPECT_TRUE(window->nxdbgNormy->isColumnVisible(TFormZavady::ColT2));
    EXPECT_EQ(window->nxdbgNormy->columnWidth(TFormZavady::ColPopis), popisWidth - 48);
    EXPECT_TRUE(window->iSet1->isVisible());
    EXPECT_FALSE(window->iSet0->isVisible());
    // visualRect() answers in viewport coordinates, so the click goes to the viewport. The index
    // is worked out anew at each call, as a change of the table may have made an earlier one
    // stale.
    const auto clickCellOf = [&](int row, int column, Qt::MouseButton button) {
        const QModelIndex index = window->nxdbgNormy->model()->index(row, column);
        QTest::mouseClick(window->nxdbgNormy->viewport(), button, {}, window->nxdbgNormy->visualRect(index).center());
        QApplication::processEvents();
    };
    // The left button toggles one field: t3 goes from 13 to 3 and back, and Aktivni from 1 to 0
    // and back. A norm switched to inactive keeps its place in the list, or the second click would
    // hit another row.
    clickCellOf(0, TFormZavady::ColT3, Qt::LeftButton);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-4-41"_s, u"t3"_s).toInt(), 3);
    clickCellOf(0, TFormZavady::ColT3, Qt::LeftButton);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-4-41"_s, u"t3"_s).toInt(), 13);
    clickCellOf(0, TFormZavady::ColAktivni, Qt::LeftButton);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-4-41"_s, u"Aktivni"_s).toInt(), 0);
    clickCellOf(0, TFormZavady::ColAktivni, Qt::LeftButton);
    EXPECT_EQ(norms.Lookup(u"Norma"_s, u"ČSN 33 2000-4-41"_s, u"Aktivni"_s).toInt(), 1);
    clickCellOf(0, TFormZavady::ColT2, Qt::RightButton);
    // t1 is now 11, so the norm no longer passes the electrical filter and Lookup() would not find
    // it; the filter is put back for the check of the view.
    norms.setFiltered(false);
    EXPECT_EQ(flagsOf(norms, u"Norma"_s, u"ČSN 33 2000-4-41"_s), (QList<int> { 11, 2, 13, 14, 15, 16, 17, 18 }));
    norms.setFiltered(true);
    // It has left the electrical view.
    EXPECT_EQ(shown(norms, u"Norma"_s), QStringList { u"ČSN 33 2000-5-54"_s });
    clickLabel(window->iSet1);
    EXPECT_EQ(window->nxdbgNormy->columnWidth(TFormZavady::ColPopis), popisWidth);
    EXPECT_FALSE(window->nxdbgNormy->isColumnVisible(TFormZavady::ColT2));
}

TEST_F(FormZavadyTest, TheSearchLocksTheEditingPanelsUntilZobrazitVse)
{
    TForm6zav *page = openDefects();
    ASSERT_NE(page, nullptr);
    auto window = openCatalogue(*page);
    ClientDataSet &norms = *page->cdsZav1;

    // Nothing typed.
    window->nxeFind->setText(u"   "_s);
    dialogs().expectMessage(u"Nejdříve zadejte hledaný text."_s, mrOk);
    window->nxbHledat->click();
    dialogs().verifyAllConsumed();

    // Found in this category: the panels are locked.
    window->nxeFind->setText(u"ČAS"_s);
    // The search takes no notice of case, Czech letters included: "ČAS" finds "vypínací čas". It
    // narrows both tables, so the norm's other defect, pospojování, is hidden.
    QTest::keyClick(window->nxeFind, Qt::Key_Return);
    EXPECT_EQ(shown(norms, u"Norma"_s), QStringList { u"ČSN 33 2000-4-41"_s });
    EXPECT_EQ(shown(*page->cdsZav2, u"Popis"_s), QStringList { u"vypínací čas"_s });
    EXPECT_EQ(window->nxhpHledani->title(), u"HLEDÁNÍ (nalezených závad: 1)"_s);
    EXPECT_TRUE(window->nxbVse->isEnabled());
    for (QPushButton *panel : { window->pNormaPridat, window->pNormaSmazat, window->pNormaOprava, window->pZavadaPridat,
             window->pZavadaSmazat, window->pZavadaOprava })
        EXPECT_FALSE(panel->isEnabled()) << panel->objectName().toStdString();
    // A double click asks nothing while the search is on.
    window->NormaOpravaClick();
    // Called directly, like the method above, because a disabled button would swallow a click. A
    // double click does not pass through the button, so the methods have to heed the search
    // themselves.
    window->ZavadaOpravaClick();

    // Found only in another category.
    window->nxeFind->setText(u"jímače"_s);
    // "jímače" stands only in the text of the lightning defect, so the search covers the text as
    // well as the short description. The view stays electrical and is therefore empty.
    dialogs().expectMessage(u"Hledaný text byl nalezen v jiné kategorii (elektro, hromosvody, stroje..),\r\n"
                            u"než je právě zobrazena. Přepnout lze pomocí \"koleček\" nahoře.."_s,
        mrOk);
    window->nxbHledat->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(norms.IsEmpty());

    // Not found: red text, the panels free again, every norm of the type back.
    window->nxeFind->setText(u"žádná % shoda"_s);
    window->nxbHledat->click();
    EXPECT_EQ(window->nxeFind->palette().color(QPalette::Text), QColor(Qt::red));
    // Without a hit there is no result to show, so the panels and the list go back to the state
    // without a search; the red colour remains until the next key.
    EXPECT_TRUE(window->pNormaPridat->isEnabled());
    EXPECT_FALSE(window->nxbVse->isEnabled());
    EXPECT_EQ(shown(norms, u"Norma"_s).size(), 2);
    QTest::keyClick(window->nxeFind, Qt::Key_A);
    EXPECT_NE(window->nxeFind->palette().color(QPalette::Text), QColor(Qt::red));

    window->nxeFind->setText(u"pospoj"_s);
    window->nxbHledat->click();
    window->nxbVse->click();
    EXPECT_TRUE(window->nxeFind->text().isEmpty());
    EXPECT_TRUE(window->pZavadaSmazat->isEnabled());
    EXPECT_FALSE(window->nxbVse->isEnabled());
    EXPECT_EQ(shown(*page->cdsZav2, u"Popis"_s), (QStringList { u"pospojování"_s, u"vypínací čas"_s }));
}

TEST_F(FormZavadyTest, NormsAndDefectsAreAddedRenamedMovedAndDeleted)
{
    TForm6zav *page = openDefects();
    ASSERT_NE(page, nullptr);
    auto window = openCatalogue(*page);
    ClientDataSet &norms = *page->cdsZav1;
    ClientDataSet &defects = *page->cdsZav2;

    // A name shown already is refused; a new one asks for its description and validity, and
    // the E/H/S toggles give its categories.
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"ČSN 33 2000-5-54"_s));
    dialogs().expectMessage(u"Tato norma již v seznamu existuje."_s, mrOk);
    window->pNormaPridat->click();
    dialogs().expectModal(u"TFormInput"_s, [](QDialog &dialog) {
        auto &input = static_cast<TFormInput &>(dialog);
        EXPECT_EQ(input.eMain->maxLength(), 35);
        input.eMain->setText(u"ČSN 33 1600"_s);
        // Set here in place of clicks on the toggles, whose state this variable holds. "10100000"
        // switches on the first and the third category, hence the flags 1, 12, 3 and 14 to 18
        // below.
        InputCategoryMask = u"10100000"_s;
        return int(mrOk);
    });
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"Revize nářadí"_s));
    // The validity is the last question, and Storno there leaves only that field empty; the norm
    // is added all the same.
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"nevyplní se"_s, mrCancel));
    window->pNormaPridat->click();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(norms.Locate(u"Norma"_s, u"ČSN 33 1600"_s));
    EXPECT_EQ(norms.FieldByName(u"Popis"_s).asString(), u"Revize nářadí"_s);
    EXPECT_TRUE(norms.FieldByName(u"PlatiOd"_s).asString().isEmpty());
    EXPECT_EQ(norms.FieldByName(u"Editovano"_s).asString(), u"X"_s);
    EXPECT_EQ(flagsOf(norms, u"Norma"_s, u"ČSN 33 1600"_s), (QList<int> { 1, 12, 3, 14, 15, 16, 17, 18 }));

    // Renamed to a taken name: refused, and nothing more is asked.
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"ČSN 33 2000-4-41"_s));
    dialogs().expectMessage(u"Tato norma již v seznamu existuje."_s, mrOk);
    window->pNormaOprava->click();
    dialogs().verifyAllConsumed();
    // Name kept (cancelled), description changed, validity unchanged.
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"x"_s, mrCancel));
    // The prompt names the norm as it was, though "x" had been typed: the cancelled first question
    // has changed nothing.
    dialogs().expectModal(u"TFormInput"_s, [](QDialog &dialog) {
        auto &input = static_cast<TFormInput &>(dialog);
        EXPECT_EQ(input.nxlPrompt->text(), u"Popis normy ČSN 33 1600:"_s);
        input.eMain->setText(u"Nářadí"_s);
        return int(mrOk);
    });
    dialogs().expectModal(u"TFormInput"_s, typeInput(QString()));
    window->pNormaOprava->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(norms.FieldByName(u"Norma"_s).asString(), u"ČSN 33 1600"_s);
    EXPECT_EQ(norms.FieldByName(u"Popis"_s).asString(), u"Nářadí"_s);

    // Two defects of the new norm; the text is written in the memo.
    for (const QString &name : { u"kabel"_s, u"kryt"_s }) {
        dialogs().expectModal(u"TFormInput"_s, typeInput(name));
        dialogs().expectModal(u"TFormInput"_s, typeInput(u"5."_s + name));
        window->pZavadaPridat->click();
    }
    dialogs().verifyAllConsumed();
    EXPECT_EQ(shown(defects, u"Popis"_s), (QStringList { u"kabel"_s, u"kryt"_s }));
    EXPECT_EQ(shown(defects, u"Clanek"_s), (QStringList { u"5.kabel"_s, u"5.kryt"_s }));
    EXPECT_EQ(QApplication::focusWidget(), window->dbmText);
    for (const QChar c : u"Kryt chybí."_s)
        QTest::sendKeyEvent(QTest::Click, window->dbmText, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // The focus is taken from the memo so that its text is in the record by the time the field is
    // read.
    window->nxbZpet->setFocus();
    EXPECT_EQ(defects.FieldByName(u"Text"_s).asString(), u"Kryt chybí."_s);

    // Moved first, browsed, renamed, deleted without a question.
    window->moveArrows[0]->click();
    EXPECT_EQ(shown(defects, u"Popis"_s), (QStringList { u"kryt"_s, u"kabel"_s }));
    window->browseArrows[3]->click();
    EXPECT_EQ(window->lPozice->text(), u"2/2"_s);
    EXPECT_EQ(window->dbePopis->text(), u"kabel"_s);
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"přívodní kabel"_s));
    dialogs().expectModal(u"TFormInput"_s, typeInput(u"5.kabel"_s));
    window->pZavadaOprava->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(shown(defects, u"Popis"_s), (QStringList { u"kryt"_s, u"přívodní kabel"_s }));
    window->pZavadaSmazat->click();
    EXPECT_EQ(shown(defects, u"Popis"_s), QStringList { u"kryt"_s });

    // The norm goes with its defects after the question.
    const int before = allValues(defects, u"Popis"_s).size();
    // One defect, kryt, is left in the norm, so the count taken over every norm must fall by
    // exactly one: the defects go with their norm and no others do.
    dialogs().expectMessage(u"Skutečně si přejete vymazat celou normu?"_s, mrNo);
    window->pNormaSmazat->click();
    EXPECT_TRUE(norms.Locate(u"Norma"_s, u"ČSN 33 1600"_s));
    dialogs().expectMessage(u"Skutečně si přejete vymazat celou normu?"_s, mrYes);
    window->pNormaSmazat->click();
    dialogs().verifyAllConsumed();
    EXPECT_FALSE(allValues(norms, u"Norma"_s).contains(u"ČSN 33 1600"_s));
    EXPECT_EQ(allValues(defects, u"Popis"_s).size(), before - 1);
}

TEST_F(FormZavadyTest, ALongTextShowsTheWarning)
{
    TForm6zav *page = openDefects();
    ASSERT_NE(page, nullptr);
    auto window = openCatalogue(*page);
    // The limit is taken from the memo's height at 14 pixels a line: 140 pixels, for instance,
    // hold 10 lines, and the eleventh brings up the warning.
    const int lines = window->dbmText->height() / 14;
    window->dbmText->setFocus();
    window->dbmText->setPlainText(QStringList(lines, u"řádek"_s).join(u'\n'));
    EXPECT_FALSE(window->lDlouhyText->isVisible());
    window->dbmText->appendPlainText(u"další"_s);
    EXPECT_TRUE(window->lDlouhyText->isVisible());
}

TEST_F(FormZavadyTest, ANormFileThatCannotBeMergedWholeStaysAndChangesNothing)
{
    TForm6zav *page = openDefects();
    ASSERT_NE(page, nullptr);
    auto window = openCatalogue(*page);
    const QStringList norms = allValues(*page->cdsZav1, u"Norma"_s);
    const QStringList defects = allValues(*page->cdsZav2, u"Popis"_s);
    // The defects' numbers run out after the first defect of the file.
    page->cdsZav2->raiseAutoIncrement(std::numeric_limits<qint64>::max());
    // Only one number is left, so [1] can get it and [2] cannot be added. A merge that simply
    // stopped there would leave the norm with half its defects, so neither may be in the tables at
    // the end.
    const QString path = dataPath(u"import/plna.xwz"_s);
    writeFile(path, "[Norma]\r\nNorma=Nova\r\n[Sys]\r\nPocet=2\r\n[1]\r\nPopis=a\r\n[2]\r\nPopis=b\r\n");
    QString error;
    page->cdsZav1->setFiltered(false);
    EXPECT_FALSE(window->ImportNormFile(path, &error));
    page->cdsZav1->setFiltered(true);
    EXPECT_TRUE(error.contains(u"plna.xwz"_s)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(allValues(*page->cdsZav1, u"Norma"_s), norms);
    EXPECT_EQ(allValues(*page->cdsZav2, u"Popis"_s), defects);
}
