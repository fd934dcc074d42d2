#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClientDataSet;
class RowView;

// The register's own semicolon exchange file (layout "b"): a heading line, then one line per item
// of the register in the order of idSpot, each with its 30 item cells and a group of 13 cells for
// each of its (at most ten) latest measurements. The register import reads it back, the web
// export sends it, and the spreadsheet program opens it.
//
// A ";" inside a value is written as ","; a line break inside a text as the marker "<!xw-n!>", so
// that an item never takes more than one line. The register's empty date (the value 2) is the day it
// stands for, 01.01.1900, which the import reads back as the empty date. A text that
// begins with a quote is written quoted (its quotes doubled), as spreadsheet programs would
// otherwise take that quote for the start of a quoted cell running on over the following cells.

// The line break of texts in the file.
inline const QString RegisterCsvLineBreak = QStringLiteral("<!xw-n!>");

// The lines of the file for a register of kind s, n, v or z; no lines for a register without
// items. Every item is written whatever the tables' filters show; the filters, current rows and
// views are as before afterwards (the caller filters the measurements to its item again).
// `progress` gets the number of items still to come before each item.
QStringList RegisterCsvLines(const QString &kind, ClientDataSet &rooms, ClientDataSet &items,
    ClientDataSet &measurements, const std::function<void(int remaining)> &progress = {});

// Cells of the register's semicolon files (this one and the instrument software's): a date as
// "dd.mm.yyyy", empty when null and for a value that is no date; a number as FloatToStr gives it,
// or by the mask, empty when null. The empty date is 01.01.1900 in this file; the instrument
// software, which takes it for a real date, gets an empty cell for it instead.
enum class EmptyDateCell { FirstDay, Blank };
QString RegisterCsvDate(const RowView &row, const QString &field, EmptyDateCell empty = EmptyDateCell::FirstDay);
QString RegisterCsvNumber(const RowView &row, const QString &field, const QString &mask = {});

// The program's export folder, ProgramDir + "Export/", where the register's exchange files are
// written and their choosers open; made when it is missing, as a chooser offered a folder that is
// not there opens somewhere else (and the user's file would land there).
QString RegisterExportFolder();

// The file's bytes: Windows-1250, every line ended by CR LF.
QByteArray RegisterCsvBytes(const QStringList &lines);
