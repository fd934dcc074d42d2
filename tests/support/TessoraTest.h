#pragma once

#include "support/DialogScript.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TxwMax;

// Each test gets a fresh program folder (with its Data/ folder) and a fresh global state: the
// clock back on the system time, the Czech format settings, the folder globals of the program
// folder and the no-job context, the real dialogs replaced by a
// script that fails the test on any box it was not told about.
class TessoraTest : public ::testing::Test
{
protected:
    TessoraTest();
    ~TessoraTest() override;
    void SetUp() override;
    void TearDown() override;

    // The script that answers message boxes, modal windows and file choosers.
    DialogScript &dialogs() { return m_dialogs; }

    QString programDir() const;        // without a trailing slash
    QString dataDir() const;           // programDir() + "/Data"
    QString dataPath(const QString &relative) const;

    // Writes bytes to a file under the program folder, creating its folders.
    void writeFile(const QString &path, const QByteArray &bytes) const;
    QByteArray readFile(const QString &path) const;

    // Everything under the folder by relative path, links not followed: a file's bytes, "<folder>"
    // for a folder, "<special>" for a named pipe or a device and "-> " + the target for a symbolic
    // link; the paths under `leftOut` (relative folders or files) are left out. Two calls compare
    // equal when nothing there changed.
    static QMap<QString, QByteArray> FolderContents(const QString &folder, const QStringList &leftOut = {});
    // An empty file, or a folder, in the folder (made when missing) whose name is the bytes given,
    // which need not be UTF-8, as another system may have written them.
    static void CreateRawName(const QString &folder, const QByteArray &name, bool asFolder = false);

private:
    QTemporaryDir m_dir;
    DialogScript m_dialogs;
    std::unique_ptr<TxwMax> m_inputLimiter;
};
