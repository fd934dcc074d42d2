#pragma once

#include "register/OtherRegisterImport.h"

#include <QDialog>
#include <QString>

#include <vector>

class ClientDataSet;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TForm9SpNar;

// The first window of the import of another inspection program's register export: reads the
// chosen file, refuses it when a needed column is missing, and lists the reports it holds, one
// row per report number, to be ticked (and searched). "Pokračovat" opens the check and import of
// the ticked reports' rows over this window. The register window is hidden from the reading until
// this window closes.
class TFormImpSpotWT : public QDialog
{
    Q_OBJECT

public:
    TFormImpSpotWT(TForm9SpNar &owner, const QString &file, QWidget *parent = nullptr);
    ~TFormImpSpotWT() override;

    TForm9SpNar &owner() const { return m_owner; }
    // The export as read, held until this window is freed.
    const OtherExportSheet &sheet() const { return m_sheet; }
    const std::vector<OtherExportReport> &reports() const { return m_reports; }
    // The indexes of the ticked reports, in list order, and their number of rows.
    std::vector<int> tickedReports() const;
    int tickedRows() const { return m_tickedRows; }

    QLabel *lTxtCekejte = nullptr;
    QLabel *lNadpis = nullptr;
    QLabel *lNadpis2 = nullptr;
    QWidget *pNahore = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lPoc = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lPocSel = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *nxeFind = nullptr;
    QPushButton *nxbFind = nullptr;
    DataGrid *ngSeznamRevizi = nullptr;
    QPushButton *nxbPokracovat = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void nxbFindClick();
    void nxbPokracovatClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TimerStartTimer();
    void ListWtReports();
    // A tick of the report list set or cleared (the list's row at the position changed).
    void ngSeznamReviziChange(int position);
    void toggleCurrentTick();
    void FormClose();

    TForm9SpNar &m_owner;
    const QString m_file;
    OtherExportSheet m_sheet;
    std::vector<OtherExportReport> m_reports;
    ClientDataSet *m_list = nullptr;
    std::vector<bool> m_ticked; // by report
    int m_tickedReports = 0;
    int m_tickedRows = 0;
    bool m_started = false;
    bool m_ownerWasVisible = false;
    bool m_ownerHidden = false;
};
