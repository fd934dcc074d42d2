/*
 * Surrounds each test with a temporary program folder and freshly reset process-wide state, and
 * offers helpers for files. SetUp resets the shared settings, points the folder globals at the new
 * directory and installs the scripted dialogs and the input limiter, both owned by the fixture.
 * TearDown detaches the dialogs and resets the settings again. A subclass that overrides either
 * method must call the one here.
 */
#include "support/TessoraTest.h"

#include "core/AppGlobals.h"
#include "core/JobFiles.h"
#include "core/RowOperations.h"
#include "core/xwMax.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/SafeFile.h"
#include "printouts/PrintStreamBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TessoraTest::TessoraTest() = default;
TessoraTest::~TessoraTest() = default;

void TessoraTest::SetUp()
{
    // After a failure here GoogleTest skips the test body but still runs TearDown.
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Data")));
    Clock::reset();
    FormatSettings::reset();
    WriteFaults::clear();
    ResetGlobals();
    InitFolders(programDir());
    ResetSortKeys();
    ClearAllowedDeletionFolders();
    // The print window builds the open job's report as in the program, whatever painters a
    // test registers.
    RegisterReportPrintStream();
    setDialogHandler(&m_dialogs);
    m_inputLimiter = std::make_unique<TxwMax>();
    InputLimiter = m_inputLimiter.get();
}

void TessoraTest::TearDown()
{
    // The handler points at a member of this fixture, so it is detached before the fixture is
    // destroyed.
    setDialogHandler(nullptr);
    m_dialogs.verifyAllConsumed();
    m_inputLimiter.reset();
    Clock::reset();
    FormatSettings::reset();
    WriteFaults::clear();
    ResetGlobals();
}

QString TessoraTest::programDir() const
{
    return m_dir.path();
}

QString TessoraTest::dataDir() const
{
    return m_dir.path() + QStringLiteral("/Data");
}

QString TessoraTest::dataPath(const QString &relative) const
{
    return dataDir() + u'/' + relative;
}

// A failed assertion ends only this function; the calling test runs on unless it checks for the
// failure.
void TessoraTest::writeFile(const QString &path, const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray TessoraTest::readFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QMap<QString, QByteArray> TessoraTest::FolderContents(const QString &folder, const QStringList &leftOut)
{
    QMap<QString, QByteArray> contents;
    const QDir root(folder);
    // The System filter adds pipes, devices and broken links, and without FollowSymlinks the
    // iterator does not descend into linked folders.
    QDirIterator it(
        folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = root.relativeFilePath(info.filePath());
        // The slash keeps the match to whole names: "Data" leaves out "Data" and "Data/a.txt" but
        // not "Database".
        if (std::any_of(leftOut.cbegin(), leftOut.cend(),
                [&](const QString &out) { return relative == out || relative.startsWith(out + u'/'); }))
            continue;
        // Tested first, since isDir() and isFile() answer for the target of a link.
        if (info.isSymLink()) {
            contents.insert(relative, "-> " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            contents.insert(relative, "<folder>");
        } else if (!info.isFile()) {
            // A named pipe or a device: opening it could wait for ever.
            contents.insert(relative, "<special>");
        } else {
            QFile file(info.filePath());
            contents.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
    }
    return contents;
}

void TessoraTest::CreateRawName(const QString &folder, const QByteArray &name, bool asFolder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // Joined as bytes for the POSIX calls, because a QString cannot carry a name that is not valid
    // UTF-8.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    if (asFolder) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        return;
    }
    const int handle = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(handle, 0);
    ::close(handle);
}
