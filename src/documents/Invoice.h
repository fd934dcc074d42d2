#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

// The invoice of a job: number, variable symbol, order number, form of payment, the dates of
// issue, of the taxable supply and of payment, the bank connection and a note that is never
// printed. Kept in the job's invoice file; the window shows and edits the values as texts, dates
// as "dd.mm.yyyy".

struct InvoiceData
{
    QString CisFa; // invoice number
    QString VS; // variable symbol
    QString CisObj; // order number
    QString Forma; // form of payment
    QString Vyst; // date of issue
    QString Usk; // date of the taxable supply
    QString Spl; // due date
    QString Banka;
    QString Ucet;
    QString Pozn;

    bool operator==(const InvoiceData &) const = default;
};

// What the defaults of a new invoice are made of.
struct InvoiceDefaults
{
    QString typeLetter;
    QString jobNumber; // six digits
    std::optional<double> datVykonanoOd; // the job's from-date; none when it has none
    QString bank; // of the job's technician
    QString account;
    double today = 0;
};

// The forms of payment offered; the first is the default.
inline const QStringList InvoicePaymentForms
    = { QStringLiteral("převodním příkazem"), QStringLiteral("hotově"), QStringLiteral("dobírkou") };

// Type folder + "F-Fa/F-" + job number + ".xwi".
QString InvoiceFilePath(const QString &typeDir, const QString &jobNumber);

// The digits of the text in their order.
QString DigitsOf(const QString &text);

// The invoice as the file holds it, with the defaults for what it does not: the default number
// and its digits as the variable symbol when no number is stored (no variable symbol then when
// one is), the first form of payment, today as the date of issue, the date of issue as the date
// of supply and 14 days after it as the due date, the technician's bank and account.
InvoiceData LoadInvoiceData(const IniFile &invoiceFile, const InvoiceDefaults &defaults);

// Writes every key in one atomic write. A date is stored as its whole day number, 0 when its text
// is no date (it then comes back as its default). False when the file could not be written; the
// ini file's lastError() says why.
bool SaveInvoiceData(IniFile &invoiceFile, const InvoiceData &data);
