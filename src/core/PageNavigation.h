#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QPushButton;
class QTimer;
class QWidget;
class TFormDB;
class TFormMain;

// An open job is shown one page window at a time while the main window is hidden. A page window
// never opens another one: it asks for a page code (RequestPage) and the navigator carries the
// request out from a timer tick, once the page window's own event has returned, so that a window
// is never freed inside its own handler. The navigator belongs to the main window and keeps the
// open job's page state: the page shown, the window shown, the one to free, the page history.
class PageNavigator : public QObject
{
    Q_OBJECT

public:
    explicit PageNavigator(TFormMain &mainWindow);
    // A job still open is closed without showing anything: its windows and FormDB are freed,
    // which saves the job's tables.
    ~PageNavigator() override;

    // The navigator of the main window, made on first use.
    static PageNavigator &of(TFormMain &mainWindow);
    // The navigator of the running main window, or nullptr.
    static PageNavigator *current();

    // Opens the job selected in the main window's job list at its title page.
    void OpenJob();
    // Carries a page code out after the calling event has returned; ignored with no job open.
    void RequestPage(int code);

    bool jobOpen() const { return m_jobOpen; }
    // The type letter of the open job, fixed when it was opened.
    const QString &jobType() const { return m_jobType; }
    QWidget *PageForm() const { return m_pageForm.get(); }
    QWidget *PreviousPageForm() const { return m_previousPageForm.get(); }
    TFormMain &mainWindow() const { return m_main; }

    // The page code of the page shown.
    int CurrentPage = 0;
    // The page codes shown since the job was opened, oldest first, as decimal texts.
    QStringList lbHistorie;
    // Both one-shot, 1 ms. The page request waits in TimerAkcePokracovaniTag.
    QTimer *TimerAkceStart = nullptr;
    QTimer *TimerAkcePokracovani = nullptr;
    int TimerAkcePokracovaniTag = 0;

private:
    void TimerAkceStartTimer();
    void TimerAkcePokracovaniTimer();
    void showNextPage();
    int pageForRequest(int code);
    void closeJob(int code);
    void freeJobWindows();

    TFormMain &m_main;
    std::unique_ptr<QWidget> m_pageForm;
    std::unique_ptr<QWidget> m_previousPageForm;
    std::unique_ptr<TFormDB> m_formDB;
    QString m_jobType;
    bool m_jobOpen = false;
    bool m_jobIsEHS = false;
};

// Sets the main window's hook so that its open button, a double click and Enter on a job open it.
void InstallPageNavigation();

// Opens the selected job of the main window (the job list's open button).
void OpenJob(TFormMain &mainWindow);

// What page windows call: a page code for the running main window's navigator.
void RequestPage(int code);
// The page code of the page shown; 0 with no job open.
int CurrentPage();

// The page code a key asks for on a page (F1 to F8, F11 previous, F12 next), or 255 for none,
// also when it is the page shown. The first form takes the open job's page and chapter count.
int PageForKey(int key);
int PageForKey(int key, int currentPage, int chapterCount);

// The page after `currentPage` for "Další >": the next chapter, after the last one the title page.
int NextPage(int currentPage, int chapterCount);

// The nine navigation buttons of a page window: title page, chapters 1 to 7, notes.
using ChapterButtons = std::array<QPushButton *, 9>;
// Captions and enabled state by the open job's type, the button of the current page shown
// pressed and 40 pixels high, the others released and 24 pixels high.
void SetChapterButtons(const ChapterButtons &buttons);

// Chapter outline of the outline types, in section Osnova of the current job's settings file.
// Reads the outline; an empty one is replaced by the type's default and written back. Sets
// ChapterCount and DefectsChapter (the last "zav" entry, 0 when none) and returns the count.
int LoadJobOutline();
void ReadOutlineOfJob();
// Writes Pocet and the entries' keys; keys of a longer earlier outline stay. False when the file
// could not be written.
bool WriteOutlineOfJob();
