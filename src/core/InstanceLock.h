#pragma once

#include <QString>

// One copy of the program at a time: the file spusteno.xw in the data folder holds the time the
// running copy started. The running copy keeps the file open with a lock on it for its whole run,
// so a second start can tell a copy that runs from one that was killed and left its file behind;
// the file appears only complete and already locked, so two starts at the same moment cannot both
// take it.

// True when the start may go on (the lock has been written and is held), false when the program
// must end. A lock left behind by a copy that no longer runs is offered to be cleared; the lock of
// a copy that runs is never taken over. Once the lock is held, the temporary files of saves that a
// killed copy left in the data folder are removed.
bool CheckSingleInstance();

// Deletes the lock this copy holds and lets go of it; without one it does nothing.
void DeleteInstanceLock();

// The lock file itself, for CheckSingleInstance and for tests of starts that race.
class InstanceLockFile
{
public:
    enum class Result {
        Taken, // the file was created (or a stale one taken over) and is held
        HeldByOther, // a running copy holds it
        Stale, // it exists, but nothing holds it
        Failed, // it could not be created or written; nothing was left behind
    };

    explicit InstanceLockFile(QString path);
    ~InstanceLockFile(); // lets go of the lock; the file stays
    InstanceLockFile(const InstanceLockFile &) = delete;
    InstanceLockFile &operator=(const InstanceLockFile &) = delete;

    // Creates the lock file holding `line` (a line break is added), complete and locked, unless
    // one exists.
    Result create(const QByteArray &line);
    // Takes over a lock file that nothing holds, writing `line` into it.
    Result takeOver(const QByteArray &line);
    // Deletes the file while it is still held, then lets go.
    void remove();

    bool held() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }
    // Czech: what went wrong in the last Failed answer.
    const QString &error() const { return m_error; }

private:
    Result fail(const QString &what, int fd, const QByteArray &temporary);

    QString m_path;
    int m_fd = -1;
    QString m_error;
};

// The first line of a lock file for the lock window: at most `maxCharacters` characters of its
// first bytes, up to the first line break, control characters as blanks.
QString LockFileTimeText(const QByteArray &firstBytes, int maxCharacters = 40);
