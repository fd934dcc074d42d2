#pragma once

#include "core/WindowPlacement.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataGrid;
class PositionLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Chooses the customer of a job: in its copy form with the options of the copy (defects, defect
// marks, where the copy goes), in its customer-change form with the customer list alone. The list
// is a read-only snapshot of the main window's customers, so moving through it never moves the
// main window's selection (and with it the job being copied).
class TFormAkceCp : public QDialog
{
    Q_OBJECT

public:
    enum class Use { Copy, ChangeCustomer };

    // `customers` is read in the order it shows its rows; `typeLetter` is the job's type letter,
    // which decides which defect options apply. `parent` (the main window) is hidden while the
    // dialog is shown and shown again when it closes.
    TFormAkceCp(ClientDataSet &customers, qint64 selectedCustomer, const QString &typeLetter, Use use, QWidget *parent);

    // CisloOdberatele of the customer selected in the list, -1 when the list is empty.
    qint64 SelectedCustomer() const;

    QLabel *nxhpOdber = nullptr;
    DataGrid *nxdbgOdber = nullptr;
    PositionLabel *pPozPoc = nullptr;
    QGroupBox *pUpresneni = nullptr;
    QCheckBox *cbZavadySeznam = nullptr;
    QCheckBox *cbZavadyCB = nullptr;
    QGroupBox *pUmisteni = nullptr;
    QRadioButton *rbZa = nullptr;
    QRadioButton *rbDolu = nullptr;
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbSave = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void nxbSaveClick();
    void nxbZpetClick();

private:
    void CreateComponents();
    void FillCustomers(ClientDataSet &customers, qint64 selectedCustomer);
    void ApplyJobType(const QString &typeLetter);
    void ApplyChangeCustomerForm();

    Use m_use;
    ClientDataSet *m_customers = nullptr; // the snapshot, owned by the dialog
    HiddenOpener m_hiddenOpener;
};
