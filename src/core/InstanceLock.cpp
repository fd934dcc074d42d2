#include "core/InstanceLock.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormOnlyOne.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file that disappears or is replaced while it is looked at is looked at again, a few times.
constexpr int Attempts = 5;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    if (WriteFaults::shouldFailWrite(0))
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return ::fsync(fd) == 0;
}

// Whether a running copy holds the lock of the file at the path; false when nothing holds it.
std::optional<bool> heldByOther(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also lets go of the lock just taken for the test
    return held;
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat open
    {
    }, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_ino == named.st_ino
        && open.st_dev == named.st_dev;
}

QString lockPath()
{
    return Globals.DataDir + DataLayout::InstanceLockFile;
}

// The lock of this run.
std::unique_ptr<InstanceLockFile> &runLock()
{
    static std::unique_ptr<InstanceLockFile> lock;
    return lock;
}

void reportLockError(const QString &what)
{
    ShowMessageBox(
        u"Soubor %1 %2. Program nelze spustit."_s.arg(QDir::toNativeSeparators(lockPath()), what), mkError, mbOK);
}

} // namespace

InstanceLockFile::InstanceLockFile(QString path) : m_path(std::move(path)) { }

InstanceLockFile::~InstanceLockFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLockFile::Result InstanceLockFile::fail(const QString &what, int fd, const QByteArray &temporary)
{
    if (fd >= 0)
        ::close(fd);
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    m_error = what;
    return Result::Failed;
}

InstanceLockFile::Result InstanceLockFile::create(const QByteArray &line)
{
    const QByteArray target = encoded(m_path);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // The new file is written and locked under a name of its own, then given the lock's name
        // in one step that fails when the name is taken.
        const QByteArray temporary = encoded(TemporaryPathFor(m_path));
        const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return fail(u"nelze zapsat"_s, -1, {});
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd, line + "\r\n"))
            return fail(u"nelze zapsat"_s, fd, temporary);
        if (::link(temporary.constData(), target.constData()) == 0) {
            ::unlink(temporary.constData());
            m_fd = fd;
            return Result::Taken;
        }
        const int linkError = errno;
        ::unlink(temporary.constData());
        ::close(fd);
        if (linkError != EEXIST) {
            // A folder without hard links (a network share): the name is taken exclusively and
            // locked at once.
            const int direct = ::open(target.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (direct >= 0) {
                if (::flock(direct, LOCK_EX | LOCK_NB) != 0 || !writeAll(direct, line + "\r\n"))
                    return fail(u"nelze zapsat"_s, direct, target);
                m_fd = direct;
                return Result::Taken;
            }
            if (errno != EEXIST)
                return fail(u"nelze zapsat"_s, -1, {});
        }
        if (const auto held = heldByOther(target))
            return *held ? Result::HeldByOther : Result::Stale;
        // The file went away meanwhile (the other copy ended): try again.
    }
    return fail(u"nelze zapsat"_s, -1, {});
}

InstanceLockFile::Result InstanceLockFile::takeOver(const QByteArray &line)
{
    const QByteArray target = encoded(m_path);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return create(line);
            return fail(u"nelze zapsat"_s, -1, {});
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int lockError = errno;
            ::close(fd);
            if (lockError == EWOULDBLOCK)
                return Result::HeldByOther;
            return fail(u"nelze zamknout"_s, -1, {});
        }
        // Locked, but the name may already belong to a newer file: then that one counts.
        if (!sameFile(fd, target)) {
            ::close(fd);
            continue;
        }
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, line + "\r\n")) {
            // What is left of the old lock is of no use to anyone.
            ::unlink(target.constData());
            return fail(u"nelze zapsat"_s, fd, {});
        }
        m_fd = fd;
        return Result::Taken;
    }
    return fail(u"nelze zapsat"_s, -1, {});
}

void InstanceLockFile::remove()
{
    if (m_fd < 0)
        return;
    const QByteArray target = encoded(m_path);
    if (sameFile(m_fd, target))
        ::unlink(target.constData());
    ::close(m_fd);
    m_fd = -1;
}

QString LockFileTimeText(const QByteArray &firstBytes, int maxCharacters)
{
    qsizetype end = firstBytes.size();
    for (const char stop : { '\r', '\n' }) {
        const qsizetype at = firstBytes.indexOf(stop);
        if (at >= 0)
            end = std::min(end, at);
    }
    // A character more than shown, to know whether the line was cut.
    QString text = DecodeCp1250(firstBytes.left(std::min<qsizetype>(end, maxCharacters + 1)));
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    if (text.size() > maxCharacters)
        text = text.left(maxCharacters - 1) + u'…';
    return text;
}

bool CheckSingleInstance()
{
    // A new start in the same process (a restart, a test) lets go of an earlier lock first.
    runLock().reset();
    const QString path = lockPath();
    QDir().mkpath(Globals.DataDir);
    auto lock = std::make_unique<InstanceLockFile>(path);
    const QByteArray line = EncodeCp1250(FormatDateTime(u"dddd dd.mm.yyyy hh:nn"_s, Now()));

    InstanceLockFile::Result result = lock->create(line);
    if (result == InstanceLockFile::Result::HeldByOther || result == InstanceLockFile::Result::Stale) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            reportLockError(u"nelze přečíst"_s);
            return false;
        }
        TFormOnlyOne dialog;
        dialog.lCas->setText(u"( Datum a čas spuštění: "_s + LockFileTimeText(file.read(256)) + u" )"_s);
        file.close();
        if (ShowModal(dialog) != mrRetry)
            return false;
        result = lock->takeOver(line);
        if (result == InstanceLockFile::Result::HeldByOther) {
            ShowMessageBox(u"Program xw Tessora s touto složkou dat právě běží, jeho zámek proto nelze zrušit.\r\n"
                           u"Pracujte v již spuštěném programu, nebo jej nejdříve ukončete."_s,
                mkWarning, mbOK);
            return false;
        }
    }
    if (result != InstanceLockFile::Result::Taken) {
        reportLockError(lock->error());
        return false;
    }
    runLock() = std::move(lock);
    // No other copy writes into the data folder now: what a save cut short by a kill left behind
    // is removed.
    FinishInterruptedSaves(Globals.DataDir);
    return true;
}

void DeleteInstanceLock()
{
    if (runLock())
        runLock()->remove();
    runLock().reset();
}
