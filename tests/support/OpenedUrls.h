#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches the files the program hands to the desktop to open (QDesktopServices::openUrl) while
// it lives, so that a test sees what would have been opened and nothing is started.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);
};
