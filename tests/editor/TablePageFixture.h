#pragma once

#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "editor/EditorPages.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

// A job opened from the real main window with every page window of the program registered, and
// helpers to drive a table page: wait for a page, press keys where the focus is, read a table.
class TablePageTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        IniFile(dataPath(QStringLiteral("tessora.ini")))
            .WriteBool(QStringLiteral("INIT"), QStringLiteral("Tip"), false);
        // The texts the system paragraphs of a new text library start from.
        writeFile(dataPath(QStringLiteral("Texty/00000000.tx1")), "Vymezení");
        writeFile(dataPath(QStringLiteral("Texty/00000000.tx2")), "Popis");
        ClearPageWindows();
        RegisterEditorPages();
        InstallPageNavigation();
    }

    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        MainWindowServices::openJob = nullptr;
        TessoraTest::TearDown();
    }

    // Job 1 of the given type (1 E, 2 H), opened at its title page from the job list.
    void openJob(int type)
    {
        if (!m_written) {
            WriteJobTables(
                dataDir(), { QStringLiteral("Škola") }, { { .name = QStringLiteral("Akce 1"), .type = type } });
            m_written = true;
        }
        startProgram();
        ASSERT_TRUE(m_window->cdsAkce->Locate(QStringLiteral("CisloAkce"), 1));
        m_window->nxbAkceOpen->click();
        waitForPage(0);
        ASSERT_NE(FormDB, nullptr);
    }

    // The program starts (again) from the files of the data folder.
    void startProgram()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window = std::make_unique<TFormMain>();
        m_window->show();
    }

    void closeToJobList()
    {
        RequestPage(PageCodes::CloseToJobList);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    TFormMain &mainWindow() { return *m_window; }

    void waitForPage(int code)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code && navigator().PageForm()->isVisible()
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            3000))
            << "waiting for page " << code;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The first row a page puts into an empty table comes with its first activation.
        QApplication::processEvents();
    }

    // Goes to a page by a request and waits for its window, active and with the focus given.
    template<class Page> Page *goTo(int code)
    {
        RequestPage(code);
        waitForPage(code);
        auto *page = qobject_cast<Page *>(navigator().PageForm());
        if (page) {
            page->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(page));
            QApplication::processEvents();
        }
        return page;
    }

    // Lets the events of a list opened or closed pass, and makes the page the active window again.
    static void settle(QWidget *page)
    {
        QApplication::processEvents();
        if (!page->isActiveWindow()) {
            page->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(page));
        }
        QApplication::processEvents();
    }

    // A key pressed on the widget that has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    // Text typed where the focus is.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "no widget has the focus";
            // QTest knows key codes of ASCII characters only; others go as text alone.
            if (c.unicode() < 0x80)
                QTest::keyClick(target, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QApplication::processEvents();
        }
    }

    static QString focusName()
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    // The values of a field over the rows the table shows.
    static QStringList column(const ClientDataSet &table, const QString &field)
    {
        QStringList values;
        for (int i = 0; i < table.visibleCount(); ++i)
            values << table.visibleRow(i).text(field);
        return values;
    }

    // The values of a field over all rows, whatever the filter.
    static QStringList allRows(ClientDataSet &table, const QString &field)
    {
        const bool filtered = table.filtered();
        table.setFiltered(false);
        QStringList values = column(table, field);
        table.setFiltered(filtered);
        return values;
    }

    // The cell a grid has selected, as {row, column}.
    static GridCell selected(const DataGrid &grid) { return grid.currentCell(); }

    // The combo box editor open in a grid, or nullptr.
    static QComboBox *openCombo(const DataGrid &grid) { return qobject_cast<QComboBox *>(grid.cellEditor()); }

    // The colour a combo box's list is drawn in behind its items, dropped down: at the left edge
    // of its last item, which is not the current one.
    static QColor droppedListColour(QComboBox &box)
    {
        box.setCurrentIndex(0);
        box.showPopup();
        QApplication::processEvents();
        QAbstractItemView &list = *box.view();
        const QRect last = list.visualRect(box.model()->index(box.count() - 1, box.modelColumn()));
        const QColor colour = list.viewport()->grab().toImage().pixelColor(last.left() + 2, last.center().y());
        box.hidePopup();
        return colour;
    }

    // A mouse click into a grid's cell, or below its rows with row -1.
    static void clickCell(DataGrid &grid, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QPoint at;
        if (row < 0) {
            at = QPoint(5, grid.viewport()->height() - 3);
        } else {
            const QModelIndex index = grid.model()->index(row, column);
            grid.scrollTo(index);
            at = grid.visualRect(index).center();
        }
        QTest::mouseClick(grid.viewport(), button, {}, at);
        QApplication::processEvents();
    }

private:
    std::unique_ptr<TFormMain> m_window;
    bool m_written = false;
};
