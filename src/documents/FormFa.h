#pragma once

#include "documents/Invoice.h"
#include "documents/OverStatementDialog.h"

#include <QString>

class PropertyList;
class QLineEdit;
class QPushButton;

// The invoice of the job: number, variable symbol, order number, form of payment, the three
// dates and the bank connection, kept in the job's invoice file. Opened modally by the work
// statement, which has marked its printed rows: the invoice printout takes its items from there.
// Nothing is written until " Uložit && Náhled".
class TFormFa : public TOverStatementDialog
{
    Q_OBJECT

public:
    // `statementWindow` is hidden while the invoice shows and placed over it again when it closes;
    // none when it must stay (it runs modally itself).
    explicit TFormFa(QWidget *statementWindow = nullptr, QWidget *parent = nullptr);
    ~TFormFa() override;

    QString InvoiceFile;
    void LoadInvoice();
    // False (the user has been told) when the file could not be written.
    bool SaveInvoice();
    // The inspector's values.
    InvoiceData Values() const;

    PropertyList *niFa = nullptr;
    QPushButton *nxbTisk = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void nxbTiskClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void niFaSelectItem(QWidget *editor, const QString &name);
    void setValues(const InvoiceData &data);
};

// The invoice window while it exists.
extern TFormFa *FormFa;

// Gives a line edit a button that opens a calendar (Czech day and month names); the picked day
// is written as "dd.mm.yyyy".
void AddCalendarButton(QLineEdit &edit);
// Gives a line edit a button that offers the choices; the picked one replaces the text.
void AddChoiceButton(QLineEdit &edit, const QStringList &choices);
