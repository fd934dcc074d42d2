#pragma once

#include "core/PageFactory.h"
#include "core/PageNavigation.h"

#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;

// Stands in for a page window that has not been built yet: the page's title and the navigation
// of the window it replaces, so that a job can be walked through page by page. Its close box,
// buttons and page keys ask the page navigation for pages, as the real window would.
class TFormPlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    TFormPlaceholderPage(const QString &typeLetter, const PageWindow &window);

    // The class of the window it stands for ("TForm0titul", …).
    const QString &windowClass() const { return m_window.windowClass; }
    const PageWindow &pageWindow() const { return m_window; }

    QLabel *lNadpis = nullptr;
    // Report pages and the register: title page, chapters 1 to 7, notes (nullptr elsewhere).
    ChapterButtons nxbPages {};
    QPushButton *nxbAkce = nullptr; // "ZPĚT"
    QPushButton *nxbZpet = nullptr; // "předchozí"; "Zpět" on the print window and side documents
    QPushButton *nxbDalsi = nullptr; // "Další >"
    QPushButton *nxbTisk = nullptr; // print preview
    QPushButton *nxbVykaz = nullptr; // work statement
    QPushButton *nxbPlan = nullptr; // "zpět-plán", on the title page and the register

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Frame { ReportPage, SideDocument, Register };

    void buildReportPage(QWidget *buttonColumn, QWidget *buttonRow);
    void buildSideDocument(QWidget *buttonRow);
    void buildRegister(QWidget *buttonRow);
    QPushButton *navigationButton(const QString &name, const QString &caption, int code, QWidget *parent);
    void nxbClick(int code);

    PageWindow m_window;
    Frame m_frame = Frame::ReportPage;
};
