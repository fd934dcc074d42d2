/*
 * Builds the common frame of a report page and turns clicks, keys and the close box into requests
 * to the page navigation. These requests meet in leaveTo, which lets the derived page store its
 * edits before the navigation is asked. Keys come in through an event filter on the whole
 * application, where the frame's own keys are tried before the page's. Activation reaches the page
 * through FormActivate, held back until the window has been shown once.
 */
#include "editor/ReportPageWindow.h"

#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReportPageWindow::ReportPageWindow(const QString &objectName, int page) : m_job(Globals.Job), m_page(page)
{
    setObjectName(objectName);
    setWindowTitle(JobWindowCaption());
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 600);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);

    auto *buttonColumn = new QWidget(this);
    auto *column = new QVBoxLayout(buttonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    // The index doubles as the tag and as the page code, so nxbClick can use a page's tag to find
    // its button again.
    for (int n = 0; n < int(nxbPages.size()); ++n) {
        nxbPages[n] = navigationButton(u"nxb%1"_s.arg(n), {}, n, buttonColumn);
        nxbPages[n]->setFixedWidth(96);
        column->addWidget(nxbPages[n]);
    }
    column->addStretch();
    middle->addWidget(buttonColumn, 0, Qt::AlignTop);
    SetChapterButtons(nxbPages);

    nxhpMain = new QGroupBox(this);
    nxhpMain->setObjectName(u"nxhpMain"_s);
    middle->addWidget(nxhpMain, 1);

    m_buttonRow = new QHBoxLayout;
    outer->addLayout(m_buttonRow);
    nxbAkce = navigationButton(u"nxbAkce"_s, TranslateUiText(u"ZPĚT"_s), PageCodes::CloseToJobList, this);
    m_buttonRow->addWidget(nxbAkce);
    nxbMagic = NamedButton(u"nxbMagic"_s, TranslateUiText(u"Magic"_s), this);
    nxbMagic->setProperty("Tag", 107);
    // The lambda calls the virtual method at the time of the click, so the override of the derived
    // page runs although the connection is made in the base constructor.
    connect(nxbMagic, &QPushButton::clicked, this, [this] { nxbMagicClick(); });
    m_buttonRow->addWidget(nxbMagic);
    m_buttonRow->addStretch();
    nxbVykaz = navigationButton(u"nxbVykaz"_s, TranslateUiText(u"Výkaz"_s), PageCodes::WorkStatement, this);
    NxButton5 = navigationButton(u"NxButton5"_s, TranslateUiText(u"Tisk"_s), PageCodes::PrintPreview, this);
    nxbZpet = navigationButton(u"nxbZpet"_s, TranslateUiText(u"předchozí"_s), PageCodes::PreviousPage, this);
    nxbDalsi = navigationButton(u"nxbDalsi"_s, TranslateUiText(u"Další >"_s), PageCodes::NextPage, this);
    for (QPushButton *button : { nxbVykaz, NxButton5, nxbZpet, nxbDalsi })
        m_buttonRow->addWidget(button);

    // Key preview: the page sees the keys of all its controls, in-place grid editors included.
    qApp->installEventFilter(this);
}

ReportPageWindow::~ReportPageWindow()
{
    // Done before the base class takes the children apart, so no event is filtered through a
    // half-destroyed window.
    qApp->removeEventFilter(this);
}

void ReportPageWindow::arrangeTablePage(QWidget *masterList, QWidget *masterEdits, QWidget *details)
{
    // The layout is installed on nxhpMain itself, and a widget holds one layout, so a page calls
    // this once and adds nothing there with a layout of its own.
    auto *layout = new QHBoxLayout(nxhpMain);
    layout->addWidget(masterList);
    auto *right = new QVBoxLayout;
    right->addWidget(masterEdits);
    right->addWidget(details, 1);
    layout->addLayout(right, 1);
}

QPushButton *ReportPageWindow::navigationButton(const QString &name, const QString &caption, int tag, QWidget *parent)
{
    QPushButton *button = NamedButton(name, caption, parent);
    button->setProperty("Tag", tag);
    // The click uses the captured tag; changing the "Tag" property later does not change where the
    // button leads.
    connect(button, &QPushButton::clicked, this, [this, tag] { nxbClick(tag); });
    return button;
}

void ReportPageWindow::nxbClick(int tag)
{
    // The button of the page shown stays pressed and does nothing.
    if (tag <= PageCodes::Notes && tag == CurrentPage()) {
        // A click switches a checked button off, so the mark is set again. The test against Notes
        // comes first because the larger codes, such as 101 for "ZPĚT", are no index into
        // nxbPages.
        nxbPages[size_t(tag)]->setChecked(true);
        return;
    }
    leaveTo(tag);
}

void ReportPageWindow::leaveTo(int code)
{
    // Must come before the request: the navigation may free this window, and the page's edits
    // would be gone with it.
    beforeLeavingPage();
    RequestPage(code);
}

void ReportPageWindow::closeEvent(QCloseEvent *event)
{
    // The navigation frees the window; its close box closes the job and ends the program.
    event->ignore();
    leaveTo(PageCodes::CloseAndExit);
}

void ReportPageWindow::changeEvent(QEvent *event)
{
    // The page keeps its width: a maximise makes it full height instead. A minimise takes the
    // program's other windows down with it.
    if (event->type() == QEvent::WindowStateChange) {
        // The old state tells a fresh minimise from another state change of a window that is
        // already minimised, so the other windows are taken down once.
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (isMaximized())
            HandleSizeLimitedMaximize(*this);
        else if (isMinimized() && !change->oldState().testFlag(Qt::WindowMinimized))
            HandleMinimize(*this);
    }
    QWidget::changeEvent(event);
}

void ReportPageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShow)
        return;
    // Cleared before the timer is set, so hiding and showing the window again does not queue
    // another call. The timer has this window as its context and is dropped if the window goes
    // first.
    m_firstShow = false;
    // A window shown without the desktop making it active still gets its first row.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool ReportPageWindow::event(QEvent *event)
{
    // Activation before the first show is passed over. After it, both the timer and a real
    // activation can call FormActivate, so an override has to bear being run twice in a row.
    if (event->type() == QEvent::WindowActivate && !m_firstShow)
        FormActivate();
    return QWidget::event(event);
}

bool ReportPageWindow::FormKeyDown(QKeyEvent *event)
{
    const int page = PageForKey(event->key());
    // The keypad flag is masked out, so it does not stop a page key. Shift, Ctrl or Alt with the
    // same key leaves it to the page and its controls.
    if (page != PageCodes::None && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        leaveTo(page);
        return true;
    }
    if (event->key() == Qt::Key_F9) {
        if (nxbMagic->isEnabled())
            nxbMagicClick();
        // F9 is used up even while the button is disabled, so it does not reach the control.
        return true;
    }
    return false;
}

bool ReportPageWindow::pageKeyDown(QObject *, QKeyEvent *)
{
    return false;
}

bool ReportPageWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter sees the events of every window. Comparing window() keeps keys typed
    // in a dialog above the page out of it, since a dialog is its own window.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key that a control ignores is offered to its parent and passes here again, so
        // pageKeyDown can get the same press with a parent as the watched object.
        if (FormKeyDown(key) || pageKeyDown(watched, key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
