#pragma once

#include "register/RegisterImportRules.h"
#include "register/RegisterTables.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SpreadsheetContent;

// Reading a whole register back from a spreadsheet: the sheet's first cell names its layout and
// the register kind it holds.
//  0  a foreign layout: A1 "cmDLG", C2 "elektrického spotřebiče" (kind s) or "elektrického ručního
//     nářadí" (kind n); one measurement per row from fixed columns.
//  1  the program's older layout: A1 "xw" + kind + "a"; groups of 11 measurement cells from
//     column AC.
//  2  the program's exchange file (RegisterCsv): A1 "xw" + kind + "b"; groups of 13 cells from
//     column AE.
// Cells that do not fit their field get a default and a problem line; the import goes on.

struct RegisterSheetLayout
{
    int layout = 0;
    QString kind;

    bool operator==(const RegisterSheetLayout &) const = default;
};

// The layout of the sheet's first cell (and, for layout 0, of C2); empty when neither fits.
std::optional<RegisterSheetLayout> RecognizeRegisterLayout(const SpreadsheetContent &sheet);

// The maker names the foreign layout's name cells are searched for, in this order.
const QStringList &ForeignLayoutMakers();

// The names of layout 0's name cell: what stands before the first maker name found (with a blank
// before and after it), the maker as listed and what follows it; the whole cell as the name when
// no maker is found.
struct SplitItemName
{
    QString Nazev;
    QString Vyrobce;
    QString TypoveOznaceni;

    bool operator==(const SplitItemName &) const = default;
};
SplitItemName SplitForeignItemName(const QString &cell);

struct RegisterImportResult
{
    enum Status { Imported, NoDataRows, UnknownLayout, KindMismatch };
    Status status = Imported;
    // Czech, for the refusals: what the user is told in an error box.
    QString message;
    RegisterSheetLayout layout;
    // Problem lines: the sheet row as four digits, " [", the field, "] " and the text examined.
    QStringList problems;
    int items = 0;
    int measurements = 0;

    bool imported() const { return status == Imported; }
};

// Reads the sheet into the three tables, which must be fresh (defined, empty, numbering from 1):
// the register's rooms, items and measurements as the sheet has them. `kind` is the open
// register's kind; a sheet of another kind, of no known layout or without data rows is refused
// and the tables stay empty. `technician` goes into the measurements of layout 0. `progress` is
// told the number of rows still to come before each row.
RegisterImportResult ImportRegisterSheet(const SpreadsheetContent &sheet, const QString &kind,
    const QString &technician, const RegisterTables &fresh, const std::function<void(int remaining)> &progress = {});

// Replaces every row of `target` by the rows of `source`, keys included: `target` is emptied, its
// numbering restarts from 1 and goes on after the keys taken over. Filters and views of `target`
// are held still meanwhile; its filters are switched off and left off.
void ReplaceRegisterRows(const RegisterTables &source, const RegisterTables &target);
// The same, the rows moved rather than copied: `source` is left empty, numbering from 1.
void MoveRegisterRows(const RegisterTables &source, const RegisterTables &target);
