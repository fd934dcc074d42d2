#pragma once

#include <QDialog>
#include <QPointer>

class ClientDataSet;
class PropertyList;
class QPushButton;

// The customer editor: every field of the selected customer in one inspector, written to the
// table as it is typed. The caller saves the table after the editor has closed.
class TFormEodb : public QDialog
{
    Q_OBJECT

public:
    TFormEodb(ClientDataSet *customers, QWidget *parent);

    // Selects an item by its caption; a caption used twice ("Poznámka") means the first group's.
    void selectItem(const QString &caption);

    PropertyList *ndbiOdber = nullptr;
    QPushButton *nxbSave = nullptr;

public slots:
    // Esc and the close box leave the editor as the button does, under the same check.
    void reject() override;

private slots:
    void nxbSaveClick();

private:
    void CreateComponents();
    // False (with the warning, the item put into editing) while the company name is empty.
    bool CompanyNameFilled();

    QPointer<ClientDataSet> m_customers;
};
