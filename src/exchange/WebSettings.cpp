/*
 * Reads the web exchange settings from an ini file and derives from them the service's URLs and
 * the tablet password. ReadWebSettings creates a missing file and narrows the access to an
 * existing one before it reads any value. Nothing is cached, so a changed file takes effect at the
 * next call; the only shared state is the path override, which WebSettingsFile consults first.
 */
#include "exchange/WebSettings.h"

#include "platform/CodePages.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString fileOverride;

const QString Section = u"WEB"_s;
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The keys must match those ReadWebSettings asks for; one renamed on one side only would read as
// empty.
const char *const Template = "[WEB]\r\n"
                             "Host=\r\n"
                             "Token=\r\n"
                             "ApiKey=\r\n"
                             "ImportKey=\r\n"
                             "WebPassword=\r\n"
                             "PlanPassword=\r\n"
                             "TabletPrefix=\r\n"
                             "TabletMultiplier=\r\n"
                             "TabletAddend=\r\n"
                             "UpdateAddress=\r\n"
                             "WebAppAddress=\r\n";

void createTemplate(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Narrowed while the file is still empty, and commit() then moves it to its final name in one
    // step.
    file.setPermissions(OwnerOnly);
    file.write(Template);
    file.commit();
}

// Missing text, text such as "12a" and a number beyond 64 bits all give 0.
qint64 readNumber(const IniFile &ini, const QString &key)
{
    bool ok = false;
    const qint64 value = ini.ReadString(Section, key, {}).toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QUrl WebSettings::url(const QString &pathAndQuery) const
{
    QUrl url(u"https://"_s + host + pathAndQuery, QUrl::StrictMode);
    // The host setting is a host name with an optional port, nothing that moves the request
    // elsewhere (user names, a path of its own).
    const QUrl hostOnly(u"https://"_s + host, QUrl::StrictMode);
    // The host is parsed alone, since in the joined URL a path of its own would blend into the
    // requested one. "name:8443" passes; "user@name" and "name/x" are refused.
    if (host.isEmpty() || !hostOnly.isValid() || hostOnly.host().isEmpty() || !hostOnly.userInfo().isEmpty()
        || !hostOnly.path().isEmpty() || hostOnly.hasQuery() || hostOnly.hasFragment())
        return {};
    return url;
}

QString WebSettingsFile()
{
    if (!fileOverride.isEmpty())
        return fileOverride;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/web.ini"_s;
}

void SetWebSettingsFileForTests(const QString &path)
{
    fileOverride = path;
}

WebSettings ReadWebSettings()
{
    const QString path = WebSettingsFile();
    if (!QFileInfo::exists(path))
        createTemplate(path);
    QFile file(path);
    // ReadUser and WriteUser describe the current user's own access, so they do not count as
    // access by others. Mode 0640 leaves the group's read bit and is narrowed to 0600; 0600 leaves
    // nothing and is not touched.
    if (file.exists() && (file.permissions() & ~(OwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)))
        file.setPermissions(OwnerOnly);

    const IniFile ini(path);
    const auto bytes = [&](const QString &key) { return EncodeCp1250(ini.ReadString(Section, key, {})); };
    WebSettings settings;
    settings.host = ini.ReadString(Section, u"Host"_s, {});
    settings.token = bytes(u"Token"_s);
    settings.apiKey = bytes(u"ApiKey"_s);
    settings.importKey = bytes(u"ImportKey"_s);
    settings.webPassword = bytes(u"WebPassword"_s);
    settings.planPassword = bytes(u"PlanPassword"_s);
    settings.tabletPrefix = bytes(u"TabletPrefix"_s);
    settings.tabletMultiplier = readNumber(ini, u"TabletMultiplier"_s);
    settings.tabletAddend = readNumber(ini, u"TabletAddend"_s);
    settings.updateAddress = ini.ReadString(Section, u"UpdateAddress"_s, {});
    settings.webAppAddress = ini.ReadString(Section, u"WebAppAddress"_s, {});
    return settings;
}

QByteArray TabletPassword(const WebSettings &settings, const QString &technicianId)
{
    bool ok = false;
    qint64 id = technicianId.trimmed().toLongLong(&ok);
    if (!ok)
        id = 0;
    // Wraps around like the service's arithmetic rather than overflowing.
    const quint64 number = quint64(id) * quint64(settings.tabletMultiplier) + quint64(settings.tabletAddend);
    // Converted back to signed, so a negative result keeps its minus sign. Id " 12 " with
    // multiplier 3 and addend 5 gives the prefix followed by "41"; an id that is no number gives
    // the prefix and the addend.
    return settings.tabletPrefix + QByteArray::number(qint64(number));
}
