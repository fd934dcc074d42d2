/*
 * Sets up what the web exchange tests share: a main window over freshly written job tables and a
 * local web server, plus helpers that build and take apart multipart bodies. The tables are
 * written before the window is constructed, and server and settings come into being together on
 * first use. TearDown releases everything before the base class cleans up.
 */
#include "exchange/ExchangeTest.h"

#include "core/AppGlobals.h"
#include "exchange/WebSettings.h"
#include "platform/ClientDataSet.h"

using namespace Qt::StringLiterals;

// The delimiter that opens each part, plus the two dashes that end a multipart body. fieldPart and
// filePartHead must keep the same boundary.
const QByteArray ExchangeTest::Closing = "-------------------------------7df3c36400c4--\r\n";

void ExchangeTest::SetUp()
{
    TessoraTest::SetUp();
    SkipIntroductionWindow(dataDir());
    // Never the user's own settings of the web exchange.
    SetWebSettingsFileForTests(programDir() + u"/config/web.ini"_s);
}

void ExchangeTest::TearDown()
{
    // Cleared first, so the global does not point at a destroyed window. The settings object goes
    // before the server it was built on.
    FormMain = nullptr;
    m_main.reset();
    m_setup.reset();
    m_server.reset();
    SetWebSettingsFileForTests({});
    TessoraTest::TearDown();
}

TFormMain &ExchangeTest::openMainWindow(const QStringList &customers, const std::vector<JobRow> &jobs,
    const QString &technicianId, const QString &technicianName)
{
    WriteJobTables(dataDir(), customers, jobs);
    m_main = std::make_unique<TFormMain>();
    FormMain = m_main.get();
    ClientDataSet &technicians = *m_main->cdsTechnici;
    technicians.First();
    technicians.Edit();
    technicians.FieldByName(u"EvidencniCislo"_s).setAsString(technicianId);
    technicians.FieldByName(u"Jmeno"_s).setAsString(technicianName);
    technicians.Post();
    return *m_main;
}

TestWebServer &ExchangeTest::server()
{
    if (!m_server) {
        m_server = std::make_unique<TestWebServer>();
        m_setup = std::make_unique<TestWebSetup>(*m_server, programDir(), 8000);
    }
    return *m_server;
}

TestWebSetup &ExchangeTest::webSetup()
{
    server();
    return *m_setup;
}

QByteArray ExchangeTest::fieldPart(const QByteArray &name, const QByteArray &value)
{
    return "-------------------------------7df3c36400c4\r\nContent-Disposition: form-data; name=\"" + name
        + "\"\r\n\r\n" + value + "\r\n";
}

QByteArray ExchangeTest::filePartHead(const QByteArray &fileName)
{
    return "-------------------------------7df3c36400c4\r\nContent-Disposition: form-data; name=\"file\"; "
           "filename=\""
        + fileName + "\"\r\nContent-Type: application/x-zip-compressed\r\n\r\n";
}

QByteArray ExchangeTest::filePartBytes(const QByteArray &body)
{
    const QByteArray head = "Content-Type: application/x-zip-compressed\r\n\r\n";
    const qsizetype start = body.indexOf(head);
    if (start < 0)
        return {};
    const qsizetype from = start + head.size();
    // Searched from the back, so equal bytes inside the file do not cut it short.
    const qsizetype end = body.lastIndexOf("\r\n" + Closing);
    return body.mid(from, end - from);
}

QString ExchangeTest::uploadDir() const
{
    return Globals.UploadDir;
}
