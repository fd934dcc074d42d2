#pragma once

#include <QString>

#include <optional>
#include <vector>

// The pricing documents of a job as their printout reads them: the rows of the work statement
// and the values of the invoice, and the numbers the documents start from.

// One row of the statement as the printout reads it.
struct PricingRow
{
    QString kod;
    QString popis;
    QString mn; // quantity
    QString jedn; // unit
    QString kc1; // unit price
    QString kc; // amount
    QString kodMn; // quantity code
    bool heading = false;
    bool printed = false; // selected by the statement's print marks
};

// What the painter reads of the statement window and the invoice window.
struct PricingDocument
{
    std::vector<PricingRow> rows;
    int sumRowIndex = -1; // the sum row, -1 when the statement has none
    qint64 machineQuantity = 0; // the quantity of the machine item (price code "19")

    // Invoice values as the invoice window shows them.
    QString cisFa;
    QString vs;
    QString forma;
    QString vyst;
    QString usk;
    QString spl;
    QString banka;
    QString ucet;
};

// What the pricing printout reads of the open statement window and invoice window; empty rows
// when no statement is open.
PricingDocument PricingDocumentOfOpenWindows();

// The from-date of the printed job (the main window's current job row); none when the job has
// none: no value, or a day that stands for no date.
std::optional<double> PrintedJobDoneFrom();
// The default report number, which the documents print when the job's settings hold none and the
// invoice starts from: "R" + type letter + "-" + the last two digits of the from-date's year +
// "-" + the job number from its third digit ("RE-24-1234"); without a from-date the year part
// stays empty ("RE--1234").
QString PricingDefaultNumber(const QString &typeLetter, const QString &jobNumber, std::optional<double> doneFrom);
