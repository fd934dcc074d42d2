/*
 * Shows a page's title with navigation buttons in one of three frames: report page, side document
 * or register. The constructor picks the frame from the window's class and page code, then calls
 * the matching build method. Buttons made by navigationButton carry a page code to nxbClick, which
 * passes it to RequestPage; the close box and the page keys reach RequestPage directly. The window
 * does not switch pages itself.
 */
#include "core/FormPlaceholderPage.h"

#include "core/JobTypes.h"
#include "core/Translation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormPlaceholderPage::TFormPlaceholderPage(const QString &typeLetter, const PageWindow &window) : m_window(window)
{
    // The leading letter of the class name is dropped: "TForm0titul" gives the object name
    // "Form0titul".
    setObjectName(window.windowClass.mid(1));
    const QString title = PageTitle(typeLetter, window);
    setWindowTitle(JobWindowCaption(title));
    // The size of the report pages, so that a height the user gives it carries over as theirs does.
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 600);

    // The class is tested before the page range, so the register keeps its own frame whatever its
    // page code is. A window that matches neither test stays a report page, the default of
    // m_frame.
    if (window.windowClass == u"TForm9SpNar"_s)
        m_frame = Frame::Register;
    else if (window.page >= PageCodes::PrintPreview && window.page <= PageCodes::GridConnectionEgd)
        m_frame = Frame::SideDocument;

    auto *layout = new QVBoxLayout(this);
    // A page without a title of its own shows the name of the job type instead.
    lNadpis = new QLabel(title.isEmpty() ? JobTypeName(typeLetter) : title, this);
    lNadpis->setObjectName(u"lNadpis"_s);
    lNadpis->setAlignment(Qt::AlignCenter);
    QFont font = lNadpis->font();
    font.setPointSize(16);
    font.setBold(true);
    lNadpis->setFont(font);

    auto *middle = new QHBoxLayout;
    auto *buttonColumn = new QWidget(this);
    middle->addWidget(buttonColumn, 0, Qt::AlignTop);
    middle->addWidget(lNadpis, 1);
    layout->addLayout(middle, 1);
    auto *buttonRow = new QWidget(this);
    layout->addWidget(buttonRow);

    // The frame must be settled before this point, since it decides which buttons exist; the
    // pointers of the others stay null.
    switch (m_frame) {
    case Frame::ReportPage:
        buildReportPage(buttonColumn, buttonRow);
        break;
    case Frame::SideDocument:
        buildSideDocument(buttonRow);
        break;
    case Frame::Register:
        buildRegister(buttonRow);
        break;
    }
}

QPushButton *TFormPlaceholderPage::navigationButton(
    const QString &name, const QString &caption, int code, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, code] { nxbClick(code); });
    return button;
}

// Only this frame fills nxbPages. The loop index serves as both the object name and the page code:
// n = 3 makes "nxb3", which asks for page 3. The buttons start without captions and go to
// SetChapterButtons once the whole array is filled.
void TFormPlaceholderPage::buildReportPage(QWidget *buttonColumn, QWidget *buttonRow)
{
    auto *column = new QVBoxLayout(buttonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    for (int n = 0; n < int(nxbPages.size()); ++n) {
        nxbPages[n] = navigationButton(u"nxb%1"_s.arg(n), {}, n, buttonColumn);
        nxbPages[n]->setFixedWidth(140);
        column->addWidget(nxbPages[n]);
    }
    SetChapterButtons(nxbPages);

    auto *row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    nxbAkce = navigationButton(u"nxbAkce"_s, TranslateUiText(u"ZPĚT"_s), PageCodes::CloseToJobList, buttonRow);
    row->addWidget(nxbAkce);
    // On report pages other than the title page nxbPlan stays null, so test it before use.
    if (m_window.page == PageCodes::TitlePage) {
        nxbPlan = navigationButton(u"nxbPlan"_s, TranslateUiText(u"zpět-plán"_s), PageCodes::CloseToPlan, buttonRow);
        row->addWidget(nxbPlan);
    }
    row->addStretch();
    nxbVykaz = navigationButton(u"nxbVykaz"_s, TranslateUiText(u"Výkaz"_s), PageCodes::WorkStatement, buttonRow);
    nxbTisk = navigationButton(u"nxbTisk"_s, TranslateUiText(u"Tisk"_s), PageCodes::PrintPreview, buttonRow);
    nxbZpet = navigationButton(u"nxbZpet"_s, TranslateUiText(u"předchozí"_s), PageCodes::PreviousPage, buttonRow);
    nxbDalsi = navigationButton(u"nxbDalsi"_s, TranslateUiText(u"Další >"_s), PageCodes::NextPage, buttonRow);
    for (QPushButton *button : { nxbVykaz, nxbTisk, nxbZpet, nxbDalsi })
        row->addWidget(button);
}

void TFormPlaceholderPage::buildSideDocument(QWidget *buttonRow)
{
    auto *row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    // The caption differs from the report page's "předchozí", but the code sent is the same
    // PreviousPage.
    nxbZpet = navigationButton(u"nxbZpet"_s, TranslateUiText(u"Zpět"_s), PageCodes::PreviousPage, buttonRow);
    row->addWidget(nxbZpet);
    row->addStretch();
}

void TFormPlaceholderPage::buildRegister(QWidget *buttonRow)
{
    auto *row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    nxbAkce = navigationButton(u"nxbAkce"_s, TranslateUiText(u"ZPĚT"_s), PageCodes::CloseToJobList, buttonRow);
    nxbPlan = navigationButton(u"nxbPlan"_s, TranslateUiText(u"zpět-plán"_s), PageCodes::CloseToPlan, buttonRow);
    row->addWidget(nxbAkce);
    row->addWidget(nxbPlan);
    row->addStretch();
}

void TFormPlaceholderPage::nxbClick(int code)
{
    // The button of the page shown stays pressed and does nothing.
    if (code <= PageCodes::Notes && code == CurrentPage()) {
        // A click toggles a checkable button before this handler runs, so the pressed state has to
        // be put back. The test against Notes keeps higher codes from being used as an index into
        // nxbPages.
        nxbPages[code]->setChecked(true);
        return;
    }
    RequestPage(code);
}

void TFormPlaceholderPage::closeEvent(QCloseEvent *event)
{
    // The navigation frees the window; its close box only asks to leave: the report pages and
    // the register end the program, the print window and the side documents go back.
    event->ignore();
    RequestPage(m_frame == Frame::SideDocument ? PageCodes::PreviousPage : PageCodes::CloseAndExit);
}

void TFormPlaceholderPage::keyPressEvent(QKeyEvent *event)
{
    // Page keys work on report pages alone; in the other frames, and for keys that stand for no
    // page, the event goes on to QWidget.
    if (m_frame == Frame::ReportPage) {
        const int page = PageForKey(event->key());
        if (page != PageCodes::None) {
            // The event is accepted before the request and no member is used after it, because the
            // navigation may free this window.
            event->accept();
            RequestPage(page);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
