#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The settings of the web exchange: the service's host, the bearer token, the api and import
// keys, the web and plan passwords, the constants of the tablet password and the two addresses
// the web export window links to. They are secrets: kept outside the data folder (so no backup
// or job transfer carries them) in a settings file that only its owner may read, and never shown
// or logged. The maker's installer writes the file; the program creates it with empty values
// when it is missing, so the technician finds where they go.
struct WebSettings
{
    QString host; // host name, optionally with ":" + port
    QByteArray token; // 11 digits
    QByteArray apiKey; // "dddd-dddd-dddd-dddd"
    QByteArray importKey; // four groups of four digits or lower-case letters
    QByteArray webPassword; // 17 characters
    QByteArray planPassword; // 20 characters
    QByteArray tabletPrefix; // 8 characters
    qint64 tabletMultiplier = 0;
    qint64 tabletAddend = 0;
    QString updateAddress; // the program's update page
    QString webAppAddress; // the web application

    // True when a host is set (the rest is the service's to judge).
    bool usable() const { return !host.isEmpty(); }
    // "https://" + host + the path with its query; an invalid URL when the host is no host name.
    QUrl url(const QString &pathAndQuery) const;
};

// Where the settings file lives: AppConfigLocation + "/web.ini".
QString WebSettingsFile();
// Tests only: another file (empty: the standard one again).
void SetWebSettingsFileForTests(const QString &path);

// Reads the settings. A missing file is created with empty values (owner-only) and gives empty
// settings; a file that others may read is made owner-only first.
WebSettings ReadWebSettings();

// The password of the tablet service for a technician id: the prefix, then the decimal digits of
// the id (0 when it is no number) times the multiplier plus the addend.
QByteArray TabletPassword(const WebSettings &settings, const QString &technicianId);
