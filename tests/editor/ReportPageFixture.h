#pragma once

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "platform/ClientDataSet.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

// A report job opened through the real main window and page navigation, with the page windows
// the test registers; every other page is the stand-in page.
class ReportPageFixture : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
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

    // The program with one customer and these jobs (numbered from 1), started anew when it runs.
    void startProgram(const std::vector<JobRow> &jobs)
    {
        WriteJobTables(dataDir(), { QStringLiteral("Škola") }, jobs);
        restartProgram();
    }

    void restartProgram()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window = std::make_unique<TFormMain>();
        m_window->show();
    }

    // Opens the job at its title page.
    void openJob(qint64 number)
    {
        ASSERT_TRUE(m_window->cdsAkce->Locate(QStringLiteral("CisloAkce"), number));
        m_window->nxbAkceOpen->click();
        waitForPage(PageCodes::TitlePage);
        ASSERT_NE(FormDB, nullptr);
    }

    void goTo(int code)
    {
        RequestPage(code);
        waitForPage(code);
    }

    void waitForPage(int code)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            3000))
            << "waiting for page " << code;
    }

    void closeToJobList()
    {
        RequestPage(PageCodes::CloseToJobList);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
        ASSERT_EQ(FormDB, nullptr);
    }

    template<class Page> Page *page() { return qobject_cast<Page *>(navigator().PageForm()); }

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    TFormMain &mainWindow() { return *m_window; }

    // Types the text into the widget key by key (letters beyond ASCII included).
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // The values of a field over the rows a table shows.
    static QStringList column(const ClientDataSet &table, const QString &field)
    {
        QStringList values;
        for (int i = 0; i < table.visibleCount(); ++i)
            values << table.visibleRow(i).text(field);
        return values;
    }

    static void appendRow(ClientDataSet &table, const std::vector<std::pair<QString, QVariant>> &values)
    {
        table.Append();
        for (const auto &[field, value] : values)
            table.FieldByName(field).setValue(value);
        table.Post();
    }

private:
    std::unique_ptr<TFormMain> m_window;
};
