#pragma once

#include <QImage>
#include <QString>

class ClientDataSet;

// The technician (the owner of the installation, one record) and the measuring instruments
// (one row per instrument kind), kept by the main window for the whole run.

void DefineTechnicianFields(ClientDataSet &technicians);
// The older layout: the first 18 fields, read only to migrate.
void DefineOldTechnicianFields(ClientDataSet &technicians);
void DefineInstrumentFields(ClientDataSet &instruments);

QString TechnicianFilePath();    // DataDir + "technici2.xw" + profile
QString OldTechnicianFilePath(); // DataDir + "technici.xw" + profile
QString InstrumentsFilePath();   // DataDir + "MerPrist.xw"

// Loads the technician from its file, or migrates the older file, or starts one blank record,
// and sets the role words from RT. A file that cannot be read is reported and not saved over.
void LoadTechnician(ClientDataSet &technicians);
// Sets Globals.Roles from the certification flag.
void ApplyRoleWords(bool certified);
// Loads the instrument table (a missing file gives the default rows; an unreadable one is
// reported) and appends a row for every kind that has none.
void LoadInstruments(ClientDataSet &instruments);
void EnsureInstrumentRows(ClientDataSet &instruments);

// Saves the table to its file, creating folders; a failure is shown to the user.
bool SaveTechnicianTable(ClientDataSet &table, const QString &path);

// The instrument kind (Kod) of a slot 1 to 6 of a job type; empty outside the table.
QString InstrumentKind(int slot, const QString &typeLetter);
QString InstrumentKindOfJob(int slot); // for CurrentJobType
QString InstrumentKindOfType(int slot, const QString &typeLetter);

// The technician's stamp picture: DataDir + "x-Init/razitko" + the extension kept in
// tessora.ini (RAZITKO/Ext, ".jpg" by default; ".del" once removed).
QString StampExtension();
QString StampFilePath();
// Whether a stored extension names a picture kind the program reads (".jpg", ".jpeg", ".bmp",
// ".png", ".ico", any case). Any other value, ".del" included, means that there is no stamp.
bool IsStampExtension(const QString &extension);
// The stored picture, or a null image when there is none or it cannot be read.
QImage LoadStampPicture();
// Takes a picture file the user chose: it must be a picture kind the program reads (JPEG,
// bitmap, PNG, icon); it is stored beside the data and its extension remembered. On failure
// nothing changes and false is returned.
bool StoreStampPicture(const QString &chosenFile);
// The stamp is no longer used (its file stays on disk).
void RemoveStampPicture();
