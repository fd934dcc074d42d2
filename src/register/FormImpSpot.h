#pragma once

#include "platform/SpreadsheetReader.h"
#include "register/ImportWindowParts.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class QWidget;
class SheetCellsModel;
class TForm9SpNar;

// Replaces the whole register of the open register window by a spreadsheet: shows the first sheet
// of the chosen file, and on the technician's command reads it into the register (layouts of
// RegisterImport), listing what did not fit. The register window is hidden while this window
// shows; its tables change only when the whole sheet was read, and reach the disk when the
// register window saves.
class TFormImpSpot : public ImportDialog
{
    Q_OBJECT

public:
    TFormImpSpot(TForm9SpNar &owner, const QString &file, QWidget *parent = nullptr);
    ~TFormImpSpot() override;

    // Runs whenever the import has processed pending events, that is while it is under way.
    static std::function<void(TFormImpSpot &window)> ProgressHook;

    // The sheet shown in sg.
    const SpreadsheetContent &sheet() const { return m_sheet; }

    QLabel *lTxt = nullptr;
    QTableView *sg = nullptr;
    QLabel *lPoc = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *lb = nullptr;
    QListWidget *lbVyr = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbZpet = nullptr;

    // Reads the file into the grid; false (the grid empty) when it cannot be read, with the
    // reader's reason in *error.
    bool ReadExcelIntoGrid(const QString &file, QString *error = nullptr);

public slots:
    void nxbImportClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormActivate();
    void FormClose();

    TForm9SpNar &m_owner;
    const QString m_file;
    SpreadsheetContent m_sheet;
    SheetCellsModel *m_model = nullptr;
    bool m_activated = false;
    bool m_ownerWasVisible = false;
    bool m_ownerHidden = false;
};
