#pragma once

// The running program as the page benchmarks need it: the main window with one job opened through
// the page navigation, every page window registered, and the dialogs answered at once.

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "editor/EditorPages.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace BenchSupport {

// One job of the job list: its number (the list's order too), TypAkce and name.
struct BenchJob
{
    int number = 1;
    int type = 1;
    QString name;
};

// The customer and job lists of the main window: one customer with the jobs, and no
// introduction window at the first start.
inline void writeJobLists(const QString &customer, const std::vector<BenchJob> &list)
{
    const auto text = [](const char *name) { return QString::fromLatin1(name); };
    ClientDataSet customers;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    customers.Append();
    customers.FieldByName(text("CisloOdberatele")).setAsInteger(1);
    customers.FieldByName(text("Sort")).setAsString(sortKey(0));
    customers.FieldByName(text("Firma")).setAsString(customer);
    customers.FieldByName(text("PocetAkci")).setAsInteger(int(list.size()));
    customers.Post();
    customers.SaveToFile(Globals.DataDir + DataLayout::CustomersFile);

    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    for (const BenchJob &job : list) {
        jobs.Append();
        jobs.FieldByName(text("CisloAkce")).setAsInteger(job.number);
        jobs.FieldByName(text("Sort")).setAsString(sortKey(job.number));
        jobs.FieldByName(text("CisloOdberatele")).setAsInteger(1);
        jobs.FieldByName(text("NazevAkce")).setAsString(job.name);
        jobs.FieldByName(text("TypAkce")).setAsInteger(job.type);
        jobs.FieldByName(text("TypTessora")).setAsInteger(1);
        jobs.FieldByName(text("DatVykonanoRok")).setAsInteger(2024);
        jobs.FieldByName(text("DatEditace")).setAsDateTime(45000 + job.number);
        jobs.FieldByName(text("Stav")).setAsString(text("A"));
        jobs.FieldByName(text("Serie")).setAsInteger(job.number);
        jobs.Post();
    }
    jobs.SaveToFile(Globals.DataDir + DataLayout::JobsFile);
    IniFile(Globals.DataDir + DataLayout::SettingsFile).WriteBool(text("INIT"), text("Tip"), false);
}

// The main window of the program with the job open through the page navigation, as a double
// click in the job list opens it; freed with its open job (which saves the job's tables).
class OpenJobSession
{
public:
    explicit OpenJobSession(qint64 jobNumber)
    {
        setDialogHandler(&m_dialogs);
        ClearPageWindows();
        RegisterEditorPages();
        m_window = std::make_unique<TFormMain>();
        m_window->show();
        m_window->cdsAkce->Locate(QStringLiteral("CisloAkce"), jobNumber);
        navigator().OpenJob();
        m_opened = waitForPage(PageCodes::TitlePage, nullptr);
    }

    ~OpenJobSession()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        setDialogHandler(nullptr);
    }

    OpenJobSession(const OpenJobSession &) = delete;
    OpenJobSession &operator=(const OpenJobSession &) = delete;

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    const AnsweringDialogs &dialogs() const { return m_dialogs; }
    bool opened() const { return m_opened; }

    // One move as the user sees it: the request, the new page window built and shown, and the
    // page left freed (its window writes the page back when it goes).
    bool movePage(int code)
    {
        QWidget *leaving = navigator().PageForm();
        navigator().RequestPage(code);
        if (!waitForPage(code, leaving))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

private:
    // Runs the event loop until a window other than `leaving` stands on `code`, is visible and
    // neither page timer is still pending; false after five seconds without it.
    bool waitForPage(int code, const QWidget *leaving)
    {
        const QDeadlineTimer deadline(5000);
        PageNavigator &nav = navigator();
        const auto shown = [&] {
            const QWidget *page = nav.PageForm();
            return page && page != leaving && page->isVisible() && nav.CurrentPage == code
                && !nav.TimerAkceStart->isActive() && !nav.TimerAkcePokracovani->isActive();
        };
        while (!shown()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

    AnsweringDialogs m_dialogs;
    std::unique_ptr<TFormMain> m_window;
    bool m_opened = false;
};

} // namespace BenchSupport
