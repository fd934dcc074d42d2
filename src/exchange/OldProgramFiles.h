#pragma once

#include <QHash>
#include <QString>

// The files of the older inspection program whose jobs can be imported. Its folder is a setting
// (tessora.ini, section INIT-IMPORT, key Slozka; by default Globals.OldProgramDir). The DOS
// program wrote its file and folder names in any letter case, so every name below the folder,
// and the folder itself, is found without regard to case.
class OldProgramFiles
{
public:
    // Reads the setting now; names found are remembered for the life of the object.
    OldProgramFiles();

    // The folder as set, with a trailing "/", before any name is looked up.
    static QString configuredFolder();

    // The folder as found on the disk, with a trailing "/".
    QString folder() const { return m_folder; }
    // The existing file or folder `relative` ("Data/Elektro/Akce-e.db") below the folder; where a
    // name is not found, the rest of the path as given (a path that does not exist).
    QString path(const QString &relative);

private:
    QString resolve(const QString &start, const QString &relative);
    // The entry of the folder whose name equals `name` regardless of case; empty when none.
    QString entryIgnoringCase(const QString &folder, const QString &name);

    QString m_folder;
    QHash<QString, QHash<QString, QString>> m_listings; // folder -> lower-case name -> name
};

// The folder of a job kind in the older program: "Elektro" for electrical jobs (1), "Hromosv"
// for any other kind.
QString OldKindFolder(int typAkce);

// The hourglass while the older program's files are read.
class OldProgramWaitCursor
{
public:
    OldProgramWaitCursor();
    ~OldProgramWaitCursor();
    OldProgramWaitCursor(const OldProgramWaitCursor &) = delete;
    OldProgramWaitCursor &operator=(const OldProgramWaitCursor &) = delete;
};
