#pragma once

#include <QString>

class ClientDataSet;
class QLabel;
class TFormDB;

// The other files the web export puts into the upload folder: the job's table pages as semicolon
// text files, copies of its text pages and page tables, and the ini-format dumps of the text
// library and of the norms and defects catalogue. All use the current-job globals (number, type,
// type folder, outline) as the caller set them. A writer shows its progress in `status` (the web
// export window's status label; may be null) and puts the label's text back at the end.
//
// Values are written unquoted, as the service reads them; a ";" inside a value is written as ","
// and a line break as "#", so that a value never moves the columns after it or splits a row.

// Mode 3: switchboards and circuits, "3-" + job + ".csv"; mode 4: rooms and appliances,
// "4-" + job + ".csv"; mode 44: the room and appliance library, 4-000000.csv with the column
// "Zkratka". The tables of the data module are walked master by master; their current rows,
// filters and views are as before afterwards.
bool WriteElectroTablesCsv(TFormDB &db, int mode, QLabel *status, QString *error = nullptr);
// Lightning-protection objects and earth electrodes, "7-" + job + ".csv".
bool WriteLightningTablesCsv(TFormDB &db, QLabel *status, QString *error = nullptr);

// Copies the text pages (".txd", not when empty) and page tables (".t" + two digits) of the
// chapters the job's type keeps texts in, and the notes, into the upload folder. Missing folders
// and files are skipped.
bool CopyTextPageFiles(QString *error = nullptr);

// "Texty.xwx": every chapter of the library with its paragraphs and their texts, as the library's
// import reads it.
bool ExportTextLibraryDump(TFormDB &db, QString *error = nullptr);

// The two tables of the norms and defects catalogue: the norms, and their defects, which follow
// the current norm (moving the norms' row filters the defects to that norm).
struct CatalogueTables
{
    ClientDataSet &norms; // cdsZav1
    ClientDataSet &defects; // cdsZav2
};

// "Normy.xwx": every norm with its defects. A defect text's line breaks are written as the bytes
// 0x04 0x05, as in the library dump, since an ini value holds one line.
bool ExportCatalogueDump(const CatalogueTables &catalogue, QLabel *status, QString *error = nullptr);

// The catalogue as the defects page loads it: the page is made only for that and freed again
// without saving anything, and its tables are dumped.
bool ExportCatalogueFromDefectsPage(QLabel *status, QString *error = nullptr);
