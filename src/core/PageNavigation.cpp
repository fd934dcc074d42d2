#include "core/PageNavigation.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

PageNavigator *s_current = nullptr;

QTimer *pageTimer(const QString &name, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setInterval(1);
    return timer;
}

// Chapters and the defects chapter of the report types; the outline types take theirs from
// the outline, the register types have none.
void setChaptersOfType(JobContext &job)
{
    const QString &letter = job.CurrentJobType;
    if (letter == u"E"_s) {
        job.ChapterCount = 7;
        job.DefectsChapter = 6;
    } else if (letter == u"H"_s) {
        job.ChapterCount = 5;
        job.DefectsChapter = 4;
    } else if (letter == u"S"_s) {
        job.ChapterCount = 5;
        job.DefectsChapter = 3;
    } else {
        job.ChapterCount = 0;
        job.DefectsChapter = 0;
    }
}

bool closesJob(int page)
{
    return page == PageCodes::CloseAndExit || page == PageCodes::CloseToJobList || page == PageCodes::CloseToPlan;
}

// The type whose pages are shown: the open job's, else the current job's.
QString shownJobType()
{
    const PageNavigator *navigator = PageNavigator::current();
    return navigator && navigator->jobOpen() ? navigator->jobType() : Globals.Job.CurrentJobType;
}

} // namespace

PageNavigator::PageNavigator(TFormMain &mainWindow) : QObject(&mainWindow), m_main(mainWindow)
{
    setObjectName(u"PageNavigator"_s);
    TimerAkceStart = pageTimer(u"TimerAkceStart"_s, this);
    TimerAkcePokracovani = pageTimer(u"TimerAkcePokracovani"_s, this);
    connect(TimerAkceStart, &QTimer::timeout, this, &PageNavigator::TimerAkceStartTimer);
    connect(TimerAkcePokracovani, &QTimer::timeout, this, &PageNavigator::TimerAkcePokracovaniTimer);
    s_current = this;
}

PageNavigator::~PageNavigator()
{
    freeJobWindows();
    if (s_current == this)
        s_current = nullptr;
}

PageNavigator &PageNavigator::of(TFormMain &mainWindow)
{
    if (auto *navigator = mainWindow.findChild<PageNavigator *>(QString(), Qt::FindDirectChildrenOnly))
        return *navigator;
    return *new PageNavigator(mainWindow);
}

PageNavigator *PageNavigator::current()
{
    return s_current;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing a job

void PageNavigator::OpenJob()
{
    // A second click or Enter before the main window has hidden must not open the job twice.
    if (m_jobOpen)
        return;
    ClientDataSet &jobs = *m_main.cdsAkce;
    if (jobs.IsEmpty()) {
        ShowMessageBox(u"Nejdříve vytvořte akci (tlačítkem v dolní řadě)."_s, mkInformation, mbOK);
        return;
    }
    m_main.UpdateJobContext();
    // A row with a type the program does not know has no pages and no folder to save to.
    if (Globals.Job.CurrentJobType == u"X"_s)
        return;

    jobs.Edit();
    jobs.FieldByName(u"DatEditace"_s).setAsDateTime(Now());
    jobs.Post();

    JobContext &job = Globals.Job;
    setChaptersOfType(job);
    if (job.CurrentJobHasOutline)
        LoadJobOutline();
    if (job.CurrentJobIsEHS || job.CurrentJobHasOutline) {
        try {
            m_formDB = std::make_unique<TFormDB>();
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
            return;
        }
        FormDB = m_formDB.get();
    }

    m_jobType = job.CurrentJobType;
    m_jobIsEHS = job.CurrentJobIsEHS;
    m_jobOpen = true;
    m_previousPageForm.reset();
    lbHistorie.clear();
    CurrentPage = PageCodes::TitlePage;
    TimerAkceStart->start();
}

void PageNavigator::closeJob(int code)
{
    // The job list comes back for the plan too: the plan gives way to it again when it closes, and
    // a program without a plan window is never left without a window on the screen.
    if (code == PageCodes::CloseToJobList || code == PageCodes::CloseToPlan) {
        ShowOpenerAgain(m_main);
        m_main.show();
    }
    freeJobWindows();
    // The job's row is written as its pages are: what the title page put into it (the name, the
    // dates) must not wait for the end of the program, which a crash may never reach. The end of
    // the program saves the lists itself.
    if (code != PageCodes::CloseAndExit)
        m_main.SaveJobLists();
    if (code == PageCodes::CloseAndExit) {
        if (m_main.close())
            QCoreApplication::quit();
        else
            m_main.SaveJobLists();
    } else if (code == PageCodes::CloseToPlan) {
        m_main.nxbPlan->click();
    }
}

void PageNavigator::freeJobWindows()
{
    // The pages go before FormDB: they may still write into its tables when they are freed.
    // This runs from a timer tick (or the main window's end), never inside a page's own event,
    // so the windows can be freed at once.
    m_pageForm.reset();
    m_previousPageForm.reset();
    if (m_formDB) {
        m_formDB.reset();
        FormDB = nullptr;
    }
    m_jobOpen = false;
}

// ---------------------------------------------------------------------------------------------
// Page changes

void PageNavigator::RequestPage(int code)
{
    if (!m_jobOpen)
        return;
    TimerAkcePokracovaniTag = code;
    TimerAkcePokracovani->start();
}

void PageNavigator::TimerAkceStartTimer()
{
    if (!m_jobOpen)
        return;
    try {
        showNextPage();
    } catch (const TessoraError &error) {
        // A page that cannot be built leaves the job rather than a screen without windows.
        ShowMessageBox(error.message(), mkError, mbOK);
        closeJob(PageCodes::CloseToJobList);
    }
}

void PageNavigator::showNextPage()
{
    const PageWindow window = PageWindowFor(m_jobType, CurrentPage);
    // The page the window really shows: the title page for a code it falls back from.
    CurrentPage = window.page;
    lbHistorie.append(QString::number(CurrentPage));
    m_pageForm = CreatePageWindow(m_jobType, window);
    MatchHeightAndCenter(*m_pageForm, &m_main);
    m_pageForm->show();
    HideOpener(m_main);
    if (m_previousPageForm)
        m_previousPageForm.release()->deleteLater();
}

void PageNavigator::TimerAkcePokracovaniTimer()
{
    if (!m_jobOpen)
        return;
    const int code = TimerAkcePokracovaniTag;
    // A size the user gave a report page carries over to the next page and to the job list.
    if (m_pageForm && m_jobIsEHS && CurrentPage != PageCodes::PrintPreview && CurrentPage != PageCodes::WorkStatement)
        MatchHeightAndCenter(m_main, m_pageForm.get());
    // With a second request before the next page was shown, the window to free is still the
    // one that was shown last.
    if (m_pageForm)
        m_previousPageForm = std::move(m_pageForm);

    CurrentPage = pageForRequest(code);
    if (closesJob(CurrentPage))
        closeJob(CurrentPage);
    else
        TimerAkceStart->start();
}

int PageNavigator::pageForRequest(int code)
{
    switch (code) {
    case PageCodes::NextPage:
        return NextPage(CurrentPage, Globals.Job.ChapterCount);
    case PageCodes::PreviousPage:
        if (lbHistorie.size() < 2)
            return PageCodes::CloseToJobList;
        // The page being left goes, and the one before it is shown again (and listed again).
        lbHistorie.removeLast();
        return lbHistorie.takeLast().toInt();
    default:
        return code;
    }
}

// ---------------------------------------------------------------------------------------------
// What the main window and the page windows call

void InstallPageNavigation()
{
    MainWindowServices::openJob = [](TFormMain &mainWindow) { OpenJob(mainWindow); };
}

void OpenJob(TFormMain &mainWindow)
{
    PageNavigator::of(mainWindow).OpenJob();
}

void RequestPage(int code)
{
    if (PageNavigator *navigator = PageNavigator::current())
        navigator->RequestPage(code);
}

int CurrentPage()
{
    const PageNavigator *navigator = PageNavigator::current();
    return navigator && navigator->jobOpen() ? navigator->CurrentPage : PageCodes::TitlePage;
}

int NextPage(int currentPage, int chapterCount)
{
    return currentPage < chapterCount ? currentPage + 1 : PageCodes::TitlePage;
}

int PageForKey(int key)
{
    return PageForKey(key, CurrentPage(), Globals.Job.ChapterCount);
}

int PageForKey(int key, int currentPage, int chapterCount)
{
    int page = PageCodes::None;
    switch (key) {
    case Qt::Key_F1:
        page = currentPage == 1 ? PageCodes::TitlePage : 1;
        break;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7: {
        const int chapter = key - Qt::Key_F1 + 1;
        if (chapterCount >= chapter)
            page = chapter;
        break;
    }
    case Qt::Key_F8:
        page = PageCodes::Notes;
        break;
    case Qt::Key_F11:
        if (currentPage != PageCodes::TitlePage)
            page = std::min(currentPage - 1, chapterCount);
        break;
    case Qt::Key_F12:
        page = currentPage < chapterCount ? currentPage + 1 : PageCodes::Notes;
        break;
    default:
        break;
    }
    return page == currentPage ? PageCodes::None : page;
}

void SetChapterButtons(const ChapterButtons &buttons)
{
    const QString letter = shownJobType();
    const int current = CurrentPage();
    for (int n = 0; n < int(buttons.size()); ++n) {
        QPushButton *button = buttons[n];
        if (!button)
            continue;
        const QString caption = ChapterButtonCaption(letter, n);
        button->setText(caption);
        button->setEnabled(!caption.isEmpty());
        button->setCheckable(true);
        button->setChecked(n == current);
        button->setFixedHeight(n == current ? 40 : 24);
    }
}

// ---------------------------------------------------------------------------------------------
// Chapter outline

void ReadOutlineOfJob()
{
    ReadOutline(IniFile(CurrentJobInitFile()));
}

bool WriteOutlineOfJob()
{
    const JobContext &job = Globals.Job;
    const QString section = u"Osnova"_s;
    IniFile settings(CurrentJobInitFile());
    IniFile::Batch batch(settings);
    settings.WriteInteger(section, u"Pocet"_s, job.ChapterOutlineCount);
    for (int n = 1; n <= job.ChapterOutlineCount; ++n) {
        const ChapterOutlineEntry &entry = job.ChapterOutline[n];
        const QString key = QString::number(n);
        settings.WriteString(section, key + u"-typ"_s, entry.kind);
        settings.WriteString(section, key + u"-tl"_s, entry.caption);
        settings.WriteString(section, key + u"-nadpis"_s, entry.heading);
    }
    return batch.flush();
}

int LoadJobOutline()
{
    ReadOutlineOfJob();
    JobContext &job = Globals.Job;
    if (job.ChapterOutlineCount == 0) {
        SetDefaultOutline();
        WriteOutlineOfJob();
    }
    job.DefectsChapter = 0;
    for (int n = 1; n <= job.ChapterOutlineCount; ++n) {
        if (job.ChapterOutline[n].kind == u"zav"_s)
            job.DefectsChapter = n;
    }
    job.ChapterCount = job.ChapterOutlineCount;
    return job.ChapterCount;
}
