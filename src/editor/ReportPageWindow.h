#pragma once

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"

#include <QWidget>

#include <memory>

class QBoxLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;

// The frame every table page of a report shares: the nine page buttons on the left, the header
// panel with the page's own controls, and the row of "ZPĚT", "Magic", the work statement, the
// print preview, "předchozí" and "Další >" below. The page never opens another page: its buttons,
// the page keys (F1 to F8, F11, F12) and its close box ask the page navigation for one, after the
// page has put away what it was editing. F9 presses "Magic". The frame sees every key of its
// controls first, as the windows' key preview does.
//
// It keeps the job it was opened for; a page saves there whatever the current-job globals say
// later.
class ReportPageWindow : public QWidget
{
    Q_OBJECT

public:
    ReportPageWindow(const QString &objectName, int page);
    ~ReportPageWindow() override;

    const JobContext &job() const { return m_job; }
    int page() const { return m_page; }

    // A navigation button's click: nothing for the button of the page shown, else the page
    // puts its edits away and asks for the page of the tag.
    void nxbClick(int tag);

    // ---- Components ----
    ChapterButtons nxbPages {}; // title page (tag 0), chapters 1 to 7, notes (8)
    QPushButton *nxbAkce = nullptr; // "ZPĚT", 101
    QPushButton *nxbMagic = nullptr; // the page's assistant, 107; F9
    QPushButton *nxbVykaz = nullptr; // work statement, 105
    QPushButton *NxButton5 = nullptr; // print preview, 104
    QPushButton *nxbZpet = nullptr; // "předchozí", 103
    QPushButton *nxbDalsi = nullptr; // "Další >", 102
    QGroupBox *nxhpMain = nullptr; // header panel; the page puts its controls into it

protected:
    // Runs before any page is asked for: the page posts its rows and writes what it keeps.
    virtual void beforeLeavingPage() { }
    // "Magic" and F9 (F9 only while the button is enabled).
    virtual void nxbMagicClick() { }
    // A key on one of the page's controls, before the control sees it; true when the page took it.
    virtual bool pageKeyDown(QObject *watched, QKeyEvent *event);
    // The page becomes the active window (and once right after it is first shown).
    virtual void FormActivate() { }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

    // The row of buttons under the header panel, for a page that puts more into it.
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    // The header panel of a table page: the master list on the left, the edits of its current row
    // above the detail grid on the right.
    void arrangeTablePage(QWidget *masterList, QWidget *masterEdits, QWidget *details);

private:
    QPushButton *navigationButton(const QString &name, const QString &caption, int tag, QWidget *parent);
    void leaveTo(int code);
    bool FormKeyDown(QKeyEvent *event);

    JobContext m_job;
    int m_page;
    QHBoxLayout *m_buttonRow = nullptr;
    bool m_firstShow = true;
};

// The page factory's creator of a table page: the page on the open job document's tables, none
// (the placeholder page) without an open job document.
template<class Page> std::unique_ptr<QWidget> CreateTablePage(const PageWindow &window)
{
    if (!FormDB)
        return nullptr;
    return std::make_unique<Page>(window);
}
