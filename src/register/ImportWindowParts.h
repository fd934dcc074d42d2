#pragma once

#include "platform/ClientDataSet.h"
#include "register/RegisterTables.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QCloseEvent;
class QPushButton;

// What the register's import windows share while an import runs.

// An import window that cannot be left while it works: "Zpět", Esc and the close box wait until
// the import has ended.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    bool importing() const { return m_importing; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // True while the window must stay open.
    virtual bool mustStay() const { return m_importing; }

    bool m_importing = false;
};

// Shows the rows still to come on the import button a few times a second and lets the window
// paint meanwhile; clicks and keys wait until the import has ended.
class ImportCountdown
{
public:
    // `shown` runs after each time the count was shown (tests drive the window from there).
    void show(QPushButton &button, int remaining, const std::function<void()> &shown);

private:
    QElapsedTimer m_shown;
};

// Runs an import into fresh tables. Empty when it ran through, else the Czech reason it stopped
// (a reading error or too little memory); the register has not changed either way.
QString RunImport(const std::function<void()> &import);
