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
    // for a folder and "-> " + the target for a symbolic link; the paths under `leftOut` (relative
    // folders or files) are left out. Two calls compare equal when nothing there changed.
    static QMap<QString, QByteArray> FolderContents(const QString &folder, const QStringList &leftOut = {});

private:
    QTemporaryDir m_dir;
    DialogScript m_dialogs;
    std::unique_ptr<TxwMax> m_inputLimiter;
};
