#pragma once

#include "core/FormMain.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// A program folder with a running main window (its customer, job and technician tables) and a
// test web server the web exchange is pointed at.
class ExchangeTest : public TessoraTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the tables, opens the main window and sets the technician's id and name.
    TFormMain &openMainWindow(const QStringList &customers, const std::vector<JobRow> &jobs,
        const QString &technicianId = QStringLiteral("RT-0042"),
        const QString &technicianName = QStringLiteral("Jan Čížek"));
    TFormMain &mainWindow() { return *m_main; }

    // The server and the settings that point at it; made on first use.
    TestWebServer &server();
    TestWebSetup &webSetup();

    // The multipart text part of one field as the service reads it.
    static QByteArray fieldPart(const QByteArray &name, const QByteArray &value);
    static QByteArray filePartHead(const QByteArray &fileName);
    static const QByteArray Closing;
    // The bytes of the one file part of a request body (empty when it has none).
    static QByteArray filePartBytes(const QByteArray &body);

    QString uploadDir() const;

private:
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<TestWebServer> m_server;
    std::unique_ptr<TestWebSetup> m_setup;
};
