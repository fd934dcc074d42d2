#include "core/FormMain.h"
#include "exchange/FormExpWeb.h"
#include "exchange/FormExpWeb2.h"

#include "desktop/EntrySweep.h"
#include "desktop/EntrySweepDialogs.h"

#include <QTimer>

using namespace Qt::StringLiterals;
using namespace EntrySweepDialogs;

// The entry cases of the data exchange's windows. The bulk sending's two text filters are what
// the technician types there: each is typed in a case of its own, so that the jobs it leaves in
// the list show that it filters by what was typed. (The older program's import shows its job
// number in a box that is never enabled; the post window's memos only show the replies.)

namespace {

// The bulk sending as the web export opens it, once it has started with its default filters.
QWidget *OpenBulkSending(EntrySweepTest &test)
{
    TFormMain &main = StartedProgram(test);
    // The web export that opens it, without its connection test: nothing is sent here.
    auto *exporter = new TFormExpWeb(&main);
    exporter->TimerTestSpojeni->stop();
    // The list holds every job: the web export switches the job list's filter off for it.
    main.cdsAkce->setFiltered(false);
    auto *bulk = new TFormExpWeb2(*exporter, exporter);
    ShownOver(bulk, main);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bulk->Timer1->isActive() && !bulk->jobRows().empty(); }, 5000));
    return bulk;
}

// The titles of the jobs the list shows.
QString ShownJobs(EntrySweepTest &test, const EntryField &)
{
    auto *bulk = test.mainWindow().findChild<TFormExpWeb2 *>();
    if (!bulk)
        return u"(no window)"_s;
    QStringList titles;
    for (const int row : bulk->shownRows())
        titles << bulk->jobRows().at(size_t(row)).nazevAkce;
    return titles.join(u"; "_s);
}

EntryCase BulkFilterCase(const char *name, const QString &edit, const QString &typed, const QString &otherEdit)
{
    return { .name = name,
        .windowClass = "TFormExpWeb2",
        .open = OpenBulkSending,
        .fields
        = { { .widget = edit, .way = EntryWay::TabOut, .typed = typed, .expected = u"Revize kotelny a strojovny"_s } },
        .save = [](EntrySweepTest &, QWidget &) {},
        .stored = ShownJobs,
        .notSwept = { { otherEdit, "typed in the other case of this window: the two filters narrow one list" } } };
}

} // namespace

std::vector<EntryCase> ExchangeEntryCases()
{
    return {
        // The default report number of job 3, of the universal type: "RU-" + year + "-0003",
        // compared in upper case.
        BulkFilterCase("exchange_FormExpWeb2_number", u"nxeCisloZpravy"_s, u"ru-"_s, u"nxePredmetTessora"_s),
        BulkFilterCase(
            "exchange_FormExpWeb2_subject", u"nxePredmetTessora"_s, u"KOTELNY a stroj"_s, u"nxeCisloZpravy"_s),
    };
}
