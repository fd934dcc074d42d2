#pragma once

#include "core/AppGlobals.h"
#include "core/EmbeddedTables.h"
#include "print/FormTiskD.h"

#include <QString>
#include <QStringList>

class ClientDataSet;

// The report's print stream built from a job's files and tables: the chapters of its outline,
// the page texts, the switchboards, rooms, defects, lightning objects and machine tables, each
// flattened into rows for the report's painter (print/FormTiskD.h).

// Everything a build reads, so that it can run on any job without windows. Tables may be null
// (an empty table). Detail tables may be filtered on their master: the build reads all their rows
// and puts their filter and cursor back.
struct PrintStreamSource
{
    JobContext job; // type, number, type folder, outline, defects chapter
    int typTessora = 1; // kind of inspection, picks the variant of the defects heading
    QString jobSettingsFile;
    ClientDataSet *cdsRozv1 = nullptr;
    ClientDataSet *cdsRozv2 = nullptr;
    ClientDataSet *cdsMist1 = nullptr;
    ClientDataSet *cdsMist2 = nullptr;
    ClientDataSet *cdsZav = nullptr;
    ClientDataSet *cdsMer1 = nullptr;
    ClientDataSet *cdsMer2 = nullptr;
    ClientDataSet *cdsMereni = nullptr;
    ClientDataSet *cdsKontroly = nullptr;

    // The open job: Globals.Job, the tables of FormDB (none when no job is open), its settings
    // file, and TypTessora of the main window's current job row (1 when there is none).
    static PrintStreamSource OpenJob();
};

// Builds the stream of the source's job for the sub-mode: row 0, the chapters, filler rows up to
// ten rows, the end row. Unreadable page text files and table files give no rows for their part.
PrintStream BuildPrintStreamRows(const PrintStreamSource &source, int subMode);

// Builds the source's stream into the print data, paginated, with the start page found from the
// page history.
void BuildPrintStream(TFormTiskD &data, int subMode, const PrintStreamSource &source, const QStringList &pageHistory);

// Makes the print window build the open job's report with BuildPrintStreamRows.
void RegisterReportPrintStream();

// The characters before the first "-", " " or "." of the text; the whole text when it holds none.
// Ties rooms to switchboards when rooms are printed under their boards.
QString BoardPrefix(const QString &text);

// ---- Embedded tables of text pages --------------------------------------------------------------

// Cell (column c, row i, both from 1) as printed: the value (rows from 3 with the unit after a
// non-blank value) cut and padded to the column's width in characters by its alignment, then one
// blank. A centred value longer than the width is cut to the width.
QString FormatTableCell(const EmbeddedTable &table, int column, int row);
