#include "core/JobListRepair.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/FormObnov.h"
#include "core/JobFiles.h"
#include "core/JobListFilters.h"
#include "core/JobTypes.h"
#include "core/MainTablesWalk.h"
#include "core/NewJob.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QDir>

#include <cmath>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString JobKey = u"CisloAkce"_s;
// How the settings files store a line break inside a value.
const QString StoredLineBreak = u"\x01\x02"_s;
constexpr int InitialInspection = 2;
constexpr int PeriodicInspection = 1;
// Skipped settings files named in the message; the rest are counted.
constexpr int SkippedNamesShown = 10;

int jobTypeCount()
{
    return int(JobTypeLetters.size());
}

// The job number in characters 3 to 8 of a settings file's name ("0-000123.xwi"); -1 when they
// are not six digits.
int numberInSettingsName(const QString &name)
{
    if (name.size() < 8)
        return -1;
    int number = 0;
    for (const QChar c : QStringView(name).mid(2, 6)) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// The numbers of every settings file of every type, with the names that carry none.
struct SettingsNumbers
{
    std::set<int> numbers;
    QStringList skipped;
};

SettingsNumbers settingsNumbers()
{
    SettingsNumbers found;
    for (int type = 1; type <= jobTypeCount(); ++type) {
        const QString folder = JobInitFolder(type);
        for (const QString &name : RegularFilesIn(folder, u"0-*.xwi"_s)) {
            const int number = numberInSettingsName(name);
            if (number < 0)
                found.skipped << QDir::toNativeSeparators(folder.mid(Globals.DataDir.size()) + name);
            else
                found.numbers.insert(number);
        }
    }
    return found;
}

// The type (1 to 13) whose settings file of the number was written last (of equal times the
// lowest type), its time in *written; 0 when no type has one.
int latestSettingsType(int number, double *written)
{
    int latest = 0;
    double latestTime = 0;
    for (int type = 1; type <= jobTypeCount(); ++type) {
        const double time = FileWriteTime(JobInitFile(number, type));
        if (time != 0 && (latest == 0 || time > latestTime)) {
            latest = type;
            latestTime = time;
        }
    }
    *written = latestTime;
    return latest;
}

QString cutAtSecondLineBreak(QString text)
{
    const qsizetype first = text.indexOf(StoredLineBreak);
    if (first < 0)
        return text;
    const qsizetype second = text.indexOf(StoredLineBreak, first + StoredLineBreak.size());
    if (second >= 0)
        text.truncate(second);
    return text.replace(first, StoredLineBreak.size(), u"; "_s);
}

bool confirmed(const QStringList &lines)
{
    return ShowMessageBox(lines.join(u"\r\n"_s), mkWarning, mbYes | mbNo | mbCancel) == mrYes;
}

QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// What the rebuild stops and changes in the main window, put back at its end, also when a step
// throws: the lock flags, the job list's screen updates and its filter boxes.
class RebuildState
{
public:
    explicit RebuildState(TFormMain &window)
        : m_window(window), m_filters(window), m_customerLocked(window.CustomerListUpdateLocked),
          m_jobLocked(window.JobListUpdateLocked), m_comboLocked(window.FilterComboUpdateLocked)
    {
        window.cdsAkce->DisableControls();
    }

    ~RebuildState()
    {
        m_window.CustomerListUpdateLocked = m_customerLocked;
        m_window.JobListUpdateLocked = m_jobLocked;
        m_window.FilterComboUpdateLocked = m_comboLocked;
        try {
            m_filters.restore(m_window);
        } catch (...) {
            // The list keeps the filter of the last new job; the table itself is whole.
        }
        m_window.cdsAkce->EnableControls();
    }

    RebuildState(const RebuildState &) = delete;
    RebuildState &operator=(const RebuildState &) = delete;

private:
    TFormMain &m_window;
    JobFilterBoxes m_filters;
    bool m_customerLocked;
    bool m_jobLocked;
    bool m_comboLocked;
};

// Every customer's count of active jobs back to 0; the customer selected before stays selected.
void resetCustomerJobCounts(TFormMain &window)
{
    ClientDataSet &customers = *window.cdsOdber;
    const bool locked = window.CustomerListUpdateLocked;
    window.CustomerListUpdateLocked = true;
    const ClientDataSet::Bookmark selected = customers.GetBookmark();
    const int count = customers.fieldIndex(u"PocetAkci"_s);
    for (int position = 0; position < customers.visibleCount(); ++position) {
        if (customers.visibleRow(position).integer(count) <= 0)
            continue;
        customers.setRecNo(position + 1);
        customers.Edit();
        customers.fieldAt(count).setAsInteger(0);
        customers.Post();
    }
    customers.GotoBookmark(selected);
    window.CustomerListUpdateLocked = locked;
    window.RefreshJobCountMaximum();
}

// The edited job row takes its dates from the last-write time of its settings file: the creation
// moment and the day of the inspection (from and to). Its year is the year the repair runs in, so
// that the repaired jobs stand under the job list's current year.
void setDatesFromFile(ClientDataSet &jobs, double written)
{
    const double day = std::floor(written);
    jobs.FieldByName(u"DatVytvoreni"_s).setAsDateTime(written);
    jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(day);
    jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(day);
    jobs.FieldByName(u"DatVykonanoRok"_s).setAsInteger(Clock::now().date().year());
}

// Appends job `number` of the type under the selected customer, named and dated from its
// settings file. The counter is raised to the number first: numbers without a settings file are
// used up without a row, and their remaining files stay where they are.
void appendRebuiltJob(TFormMain &window, int number, int typAkce, double written)
{
    ClientDataSet &jobs = *window.cdsAkce;
    jobs.raiseAutoIncrement(number);
    if (jobs.nextAutoIncrement() != number)
        throw TessoraError(u"Číslo akce %1 už je v seznamu akcí použito."_s.arg(JobNumberText(number)));
    const int kind = IsRegisterType(JobTypeLetter(typAkce)) ? PeriodicInspection : InitialInspection;
    if (!AppendJob(window, typAkce, kind))
        throw TessoraError(u"Akci %1 se nepodařilo přidat do seznamu akcí."_s.arg(JobNumberText(number)));
    jobs.Edit();
    jobs.FieldByName(u"NazevAkce"_s).setAsString(RebuiltJobName(typAkce, JobInitFile(number, typAkce)));
    if (written != 0)
        setDatesFromFile(jobs, written);
    jobs.Post();
}

void reportSkippedFiles(const QStringList &skipped)
{
    if (skipped.isEmpty())
        return;
    QStringList shown = skipped.mid(0, SkippedNamesShown);
    if (skipped.size() > SkippedNamesShown)
        shown << u"… a dalších %1"_s.arg(skipped.size() - SkippedNamesShown);
    ShowMessageBox(u"Soubory nastavení akcí, v jejichž názvu není číslo akce, byly přeskočeny (%1):\r\n%2"_s.arg(
                       QString::number(skipped.size()), shown.join(u"\r\n"_s)),
        mkWarning, mbOK);
}

} // namespace

std::function<void(TFormMain &)> openRestoreDialog = ShowRestoreDialog;

QString RebuiltJobName(int typAkce, const QString &settingsFile)
{
    const QString letter = JobTypeLetter(typAkce);
    const IniFile settings(settingsFile);
    QString name;
    if (IsRegisterType(letter)) {
        if (settings.ReadInteger(u"NazevObjektu"_s, u"PocRadku"_s, 0) > 0)
            name = settings.ReadString(u"NazevObjektu"_s, u"r1"_s, {});
    } else if (letter == u"S"_s) {
        name = settings.ReadString(u"Udaje"_s, u"NazevStroje"_s, {});
    } else {
        name = settings.ReadString(u"PredmetTessora"_s, u"Text"_s, {});
    }
    return cutAtSecondLineBreak(name);
}

void RebuildJobList(TFormMain &window)
{
    if (!HasCurrentRow(*window.cdsOdber)) {
        ShowMessageBox(u"Nejdříve vytvořte odběratele."_s, mkInformation, mbOK);
        return;
    }
    // A table that could not be read is never saved over, so a list rebuilt in its place would be
    // lost at the end of the run.
    if (window.jobRowsLocked()) {
        ShowMessageBox(u"Seznam akcí nelze obnovit: tabulku odběratelů nebo akcí se při spuštění nepodařilo "
                       u"načíst a poškozený soubor se nesmí přepsat.\r\nObnovte denní kopii (CTRL + ALT + pravé "
                       u"tl. myši), nebo poškozený soubor přesuňte jinam a program spusťte znovu."_s,
            mkError, mbOK);
        return;
    }
    if (!confirmed({ u"! OBNOVENÍ AKCE.XW !"_s, QString(), u"POUŽIJTE přednostně CTRL + ALT + pravé tl. myši!"_s,
            QString(), u"Toto je poslední možnost při zničení souboru akce.xw!"_s,
            u"Smaže seznam všech akcí a pokusí se ho obnovit"_s, u"k právě teď označenému odběrateli."_s, QString(),
            u"Opravdu pokračovat?"_s }))
        return;

    QString error;
    QStringList skipped;
    try {
        const WaitCursor hourglass;
        const RebuildState state(window);
        const SettingsNumbers found = settingsNumbers();
        skipped = found.skipped;

        ClientDataSet &jobs = *window.cdsAkce;
        // The numbers of files on the disk are taken into account below; the one look a run that
        // a new job makes must not raise the fresh counter before the first rebuilt job.
        window.ReserveJobNumbersOnDisk();
        const qint64 formerCounter = jobs.nextAutoIncrement();
        jobs.EmptyDataSet();
        jobs.restartAutoIncrement();
        resetCustomerJobCounts(window);

        for (const int number : found.numbers) {
            if (number <= 0)
                continue;
            double written = 0;
            const int typAkce = latestSettingsType(number, &written);
            if (typAkce != 0)
                appendRebuiltJob(window, number, typAkce, written);
        }
        // A new job must never take the number of a job the old table or the disk still knows.
        jobs.raiseAutoIncrement(std::max<qint64>({ formerCounter, qint64(HighestJobNumberOnDisk(Globals.DataDir)) + 1,
            found.numbers.empty() ? 1 : qint64(*found.numbers.rbegin()) + 1 }));
    } catch (const std::exception &e) {
        error = failureText(e);
    }
    if (!error.isEmpty())
        ShowMessageBox(u"Obnovení seznamu akcí se nepodařilo dokončit:\r\n%1"_s.arg(error), mkError, mbOK);
    reportSkippedFiles(skipped);
}

void RestoreJobDates(TFormMain &window)
{
    if (!confirmed({ u"! OBNOVENÍ DATUMŮ !"_s, QString(), u"Pouze pro případ poškození souboru akce.xw!"_s,
            u"Dojde k obnovení datumů akcí podle data vytvoření souborů."_s, QString(), u"Opravdu pokračovat?"_s }))
        return;

    ClientDataSet &jobs = *window.cdsAkce;
    const QString caption = window.windowTitle();
    QString error;
    try {
        const WaitCursor hourglass;
        const MainTablesWalk walk(window);
        jobs.setFiltered(false);
        // By stored row, so that a list sorted by a date column keeps its rows in place for the walk.
        std::vector<ClientDataSet::Bookmark> rows;
        rows.reserve(size_t(jobs.visibleCount()));
        for (int position = 0; position < jobs.visibleCount(); ++position) {
            jobs.setRecNo(position + 1);
            rows.push_back(jobs.GetBookmark());
        }
        const QString count = QString::number(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!jobs.GotoBookmark(rows[i]))
                continue;
            const qint64 typAkce = jobs.FieldByName(u"TypAkce"_s).asInteger();
            const int number = JobFileNumber(jobs.FieldByName(JobKey).asInteger());
            const bool hasFolder = typAkce >= 1 && typAkce <= jobTypeCount() && number >= 0;
            const double written = hasFolder ? FileWriteTime(JobInitFile(number, int(typAkce))) : 0;
            if (written != 0) {
                jobs.Edit();
                setDatesFromFile(jobs, written);
                jobs.Post();
            }
            window.setWindowTitle(QString::number(i + 1) + u'/' + count);
        }
    } catch (const std::exception &e) {
        error = failureText(e);
    }
    window.setWindowTitle(caption);
    // The list was locked meanwhile: the selected job's context and buttons follow it now.
    emit jobs.afterScroll();
    if (!error.isEmpty())
        ShowMessageBox(u"Obnovení datumů akcí se nepodařilo dokončit:\r\n%1"_s.arg(error), mkError, mbOK);
}

bool nxbAkceNewVychoziMouseDown(TFormMain &window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::RightButton)
        return false;
    if (modifiers.testFlag(Qt::AltModifier))
        openRestoreDialog(window);
    else if (modifiers.testFlag(Qt::ControlModifier))
        RebuildJobList(window);
    else if (modifiers.testFlag(Qt::ShiftModifier))
        RestoreJobDates(window);
    else
        return false;
    return true;
}
