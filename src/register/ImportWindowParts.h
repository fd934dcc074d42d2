#pragma once

#include "platform/ClientDataSet.h"
#include "register/RegisterTables.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QCloseEvent;
class QPushButton;

// What the register's import windows share while an import runs.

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
    using Progress = std::function<void(int remaining)>;

    void closeEvent(QCloseEvent *event) override;
    // True while the window must stay open.
    virtual bool mustStay() const { return m_importing; }

    // Runs an import into fresh tables with the window held: `button` and `back` off, the rows
    // still to come counted down on `button` (`shown` after each count). `import` is handed what
    // to tell that count and returns the reason when it refused to import. When it refused or
    // stopped (a reading error, too little memory), `button` shows `caption` again and the
    // reason is shown: false, and the register has not changed.
    bool runImport(QPushButton &button, QPushButton &back, const QString &caption,
        const std::function<QString(const Progress &progress)> &import, const std::function<void()> &shown);
    // The import has been taken over: the button says so and "Zpět" takes the focus.
    static void showImportDone(QPushButton &button, QPushButton &back);

    bool m_importing = false;

private:
    ImportCountdown m_countdown;
};

// Read-only text cells for a grid view, asked for only as they are painted: no widget per cell,
// so a sheet of many rows costs no more than its texts.
class SheetCellsModel : public QAbstractTableModel
{
public:
    using Cells = std::function<QString(int row, int column)>;
    using QAbstractTableModel::QAbstractTableModel;

    // Shows rows × columns cells, each the text `cells` gives for it (0-based).
    void showCells(int rows, int columns, Cells cells);
    // Shows nothing, and lets go of what the cells were read from.
    void clear() { showCells(0, 0, {}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int m_rows = 0;
    int m_columns = 0;
    Cells m_cells;
};
