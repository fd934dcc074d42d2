#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Which window shows a page of an open job, and the registry of the windows that build them.
// The page windows live in the higher folders (report pages, print window, side documents,
// appliance register); each registers a creator under its class name when the program starts,
// so that core never includes them. A window that has not been registered is shown as a
// placeholder page that carries the same navigation.

// Page codes a page window may request besides the title page (0), chapters 1 to 7 and the notes (8).
namespace PageCodes {
constexpr int TitlePage = 0;
constexpr int Notes = 8;
constexpr int CloseAndExit = 100;
constexpr int CloseToJobList = 101;
constexpr int NextPage = 102;
constexpr int PreviousPage = 103;
constexpr int PrintPreview = 104;
constexpr int WorkStatement = 105;
constexpr int GridConnectionEon = 106;
constexpr int GridConnectionCez = 107;
constexpr int GridConnectionEgd = 108;
constexpr int CloseToPlan = 111;
constexpr int None = 255;
} // namespace PageCodes

// The window of one page: its class, the page code it stands on while shown and the number that
// its open call takes (OpenTextPage(n), OpenMachinePage(n), SetPrintMode(1)); 0 for the others.
// A window that another window opens as its own dialog names that window as its opener (the
// register window for its job's work statement); the pages of the navigation have none.
struct PageWindow
{
    QString windowClass;
    int page = 0;
    int number = 0;
    QWidget *opener = nullptr;

    bool operator==(const PageWindow &) const = default;
};

// The window for a page code of a job type. Chapters of the outline types follow the current
// job's outline (Globals.Job.ChapterOutline). Whatever falls back to the title page, and every
// page of a register type, stands on page 0, so that the window reads and writes the job's own
// settings file and the title button shows pressed.
PageWindow PageWindowFor(const QString &typeLetter, int pageCode);

// The caption of navigation button 0 to 8 (title page, chapters 1 to 7, notes) of a job type:
// "Titulní strana", "1. Vymezení", …, "Poznámky"; for the register types "Příloha" on button 0.
// Empty for a button the type has no page for.
QString ChapterButtonCaption(const QString &typeLetter, int button);

// The title of a page for its window caption and heading: "Titulní strana", "3. Rozvaděč",
// "Poznámky", …; empty for the register window, whose caption is the job's alone.
QString PageTitle(const QString &typeLetter, const PageWindow &window);

// Builds the window of a page; the page navigation owns and frees it. It is a top-level window
// with no parent. Returning nullptr gives the placeholder page.
using PageCreator = std::function<std::unique_ptr<QWidget>(const PageWindow &window)>;

// Registers the creator of a window class ("TForm0titul", "TForm1txt", "TFormTisk", …); an empty
// creator removes the class again.
void RegisterPageWindow(const QString &windowClass, PageCreator creator);
// Forgets every registered window (tests, and the end of the program).
void ClearPageWindows();

// The registered window, or the placeholder page when the class has none.
std::unique_ptr<QWidget> CreatePageWindow(const QString &typeLetter, const PageWindow &window);
