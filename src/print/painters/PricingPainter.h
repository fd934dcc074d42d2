#pragma once

#include <QString>

#include <optional>
#include <vector>

class TFormTisk;

// The painter of the job's pricing documents: the work statement (print mode 4), the price offer
// (mode 6) and the invoice (mode 5). Statement and offer share a header of supplier, subject and
// customer columns and a footer with the signature lines; the invoice has a header of its own
// with the invoice data and a summary box with VAT and the total in words. All three print the
// statement's rows that its print marks select, one row every 4.9 mm, on as many sheets as the
// rows need.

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

// The sheets of a document and the rows each of them prints (indexes into the rows). Every
// printed row is on exactly one sheet, in the statement's order. The first sheet carries the
// header, the continuation sheets repeat the document's title and the column captions, and the
// last sheet ends with the totals and the signatures; a sheet that is continued never ends on a
// heading row, and the last sheet keeps at least one row, so the totals never stand alone. A
// document without printed rows has one empty sheet.
std::vector<std::vector<int>> PricingSheets(const PricingDocument &document, int printMode);
int PricingSheetCount(const PricingDocument &document, int printMode);

// Rows that fit the one sheet of a short document: the statement and the offer above the
// signature area, the invoice inside its item frame.
inline constexpr int StatementRowsPerPage = 34;
inline constexpr int InvoiceRowsPerPage = 31;

// The from-date of the printed job (the main window's current job row); none when the job has
// none: no value, or a day that stands for no date.
std::optional<double> PrintedJobDoneFrom();
// The default report number, which the documents print when the job's settings hold none and the
// invoice starts from: "R" + type letter + "-" + the last two digits of the from-date's year +
// "-" + the job number from its third digit ("RE-24-1234"); without a from-date the year part
// stays empty ("RE--1234").
QString PricingDefaultNumber(const QString &typeLetter, const QString &jobNumber, std::optional<double> doneFrom);

// "0" prints empty unless the quantity code is "X006"; any other text as it is.
QString FormatStatementQuantity(const QString &quantity, const QString &quantityCode);
// An amount in whole crowns as "1 234 Kč"; "0" prints empty unless the quantity code is "X006".
// Unit prices are given an empty code, so a unit price of "0" always prints empty. A text that is
// no whole number prints as it is.
QString FormatStatementAmount(const QString &amount, const QString &quantityCode);

// Draws sheet `page` (from 1) of the document of the print window's mode (4 statement,
// 5 invoice, 6 offer; any other the statement) for the open job.
void PaintPricingDocument(TFormTisk &window, const PricingDocument &document, int page, bool printing);
