#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>

class ClientDataSet;
class DataGrid;
class PositionLabel;
class QLineEdit;
class QPushButton;

// The customer search: the customer table is narrowed, as the user types, to the customers
// whose name or name note contains the typed text. The text is taken literally and without
// regard to case: quotes, "%" and "_" are characters like any other. While the window lives it
// owns the table's filter; when it goes, the filter goes with it.
class TFormFindOdb : public QDialog
{
    Q_OBJECT

public:
    TFormFindOdb(ClientDataSet *customers, QWidget *parent);
    ~TFormFindOdb() override;

    // Whether a row matches a search text (what the filter keeps).
    static bool Matches(const QString &firm, const QString &firmNote, const QString &text);

    QLineEdit *eHledat = nullptr;
    DataGrid *nxdbgOdber = nullptr;
    PositionLabel *pPozPoc = nullptr;
    QPushButton *nxbNastavit = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void eHledatChange();
    void nxbNastavitClick();
    void nxbZpetClick();

private:
    void CreateComponents();
    void StartFiltering();
    void ShowMatchState();

    QPointer<ClientDataSet> m_customers;
    QString m_text;
    bool m_filtering = false;
    // CisloOdberatele of the customer taken by "Nastavit"; null while none was.
    QVariant m_taken;
};
