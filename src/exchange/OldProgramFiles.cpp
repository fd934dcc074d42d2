/*
 * Finds files of the older program on a disk whose names may differ in letter case from the names
 * asked for. The constructor resolves the configured folder from the root and keeps the result;
 * path() then resolves each relative name from there. Both use the same walk, which tries a name
 * as spelled and falls back to a cached, lower-cased listing of the folder reached so far.
 */
#include "exchange/OldProgramFiles.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "platform/IniFile.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

OldProgramFiles::OldProgramFiles()
{
    m_folder = resolve(u"/"_s, configuredFolder());
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString OldProgramFiles::configuredFolder()
{
    const IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    QString folder = settings.ReadString(u"INIT-IMPORT"_s, u"Slozka"_s, Globals.OldProgramDir).trimmed();
    folder.replace(u'\\', u'/');
    // A key that is present but blank falls back to the default too.
    if (folder.isEmpty())
        folder = Globals.OldProgramDir;
    if (QDir::isRelativePath(folder))
        folder = Globals.ProgramDir + folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString OldProgramFiles::path(const QString &relative)
{
    return resolve(m_folder, relative);
}

QString OldProgramFiles::resolve(const QString &start, const QString &relative)
{
    QString current = start;
    const QStringList names = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!current.endsWith(u'/'))
            current += u'/';
        const QString &name = names.at(i);
        QString found;
        // "." and ".." are not looked up, so such a part ends the search and the rest of the path
        // is returned as given.
        if (name != u"."_s && name != u".."_s) {
            if (QFileInfo::exists(current + name))
                found = name;
            else
                found = entryIgnoringCase(current, name);
        }
        if (found.isEmpty())
            return current + names.mid(i).join(u'/');
        current += found;
    }
    return current;
}

QString OldProgramFiles::entryIgnoringCase(const QString &folder, const QString &name)
{
    // A listing is read once per folder and kept, even when empty, so an entry added later is
    // found only if it is spelled exactly as asked.
    auto listing = m_listings.find(folder);
    if (listing == m_listings.end()) {
        QHash<QString, QString> byLowerName;
        const QStringList entries
            = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries)
            byLowerName.insert(entry.toLower(), entry); // of names differing in case only, the last in order
        listing = m_listings.insert(folder, byLowerName);
    }
    return listing->value(name.toLower());
}

QString OldKindFolder(int typAkce)
{
    return typAkce == 1 ? u"Elektro"_s : u"Hromosv"_s;
}

OldProgramWaitCursor::OldProgramWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

OldProgramWaitCursor::~OldProgramWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
