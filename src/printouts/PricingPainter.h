#pragma once

#include "documents/PricingDocument.h"

#include <QString>

#include <vector>

class TFormTisk;

// The painter of the job's pricing documents: the work statement (print mode 4), the price offer
// (mode 6) and the invoice (mode 5). Statement and offer share a header of supplier, subject and
// customer columns and a footer with the signature lines; the invoice has a header of its own
// with the invoice data and a summary box with VAT and the total in words. All three print the
// statement's rows that its print marks select, one row every 4.9 mm, on as many sheets as the
// rows need.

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

// "0" prints empty unless the quantity code is "X006"; any other text as it is.
QString FormatStatementQuantity(const QString &quantity, const QString &quantityCode);
// An amount in whole crowns as "1 234 Kč"; "0" prints empty unless the quantity code is "X006".
// Unit prices are given an empty code, so a unit price of "0" always prints empty. A text that is
// no whole number prints as it is.
QString FormatStatementAmount(const QString &amount, const QString &quantityCode);

// Draws sheet `page` (from 1) of the document of the print window's mode (4 statement,
// 5 invoice, 6 offer; any other the statement) for the open job.
void PaintPricingDocument(TFormTisk &window, const PricingDocument &document, int page, bool printing);

// Registers PaintPricingDocument for the print modes 4, 5 and 6, drawing the open statement and
// invoice windows.
void RegisterPricingPainters();
