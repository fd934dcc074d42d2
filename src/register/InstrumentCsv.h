#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClientDataSet;

// The file the instrument software imports (`nxbExportIllko`): a heading line of 34 column
// names, then one line per appliance that has an inventory number and at least one measurement,
// describing the appliance and its last measurement. Items are taken in the order of idSpot,
// whatever the tables' filters show. Fields are joined by ";" with nothing quoted: a ";" inside a
// value becomes "," and a line break a blank, so that every appliance stays on one line. A
// register without such an item gives no lines at all, the heading neither.

// The column names, as the instrument software reads and writes them.
const QStringList &InstrumentCsvHeadings();

// The quantities the instrument is to measure, in this order: the last column of every line.
inline const QString InstrumentMeasurementSequence = QStringLiteral("Rpe,RisoM_PE,IdirEq,IdirTouch,IdirExt,IaltPat");

// The instrument software's words for the register's item kinds ("přenosný" gives
// "Nepřipevněný"); any other text comes back unchanged.
QString InstrumentEquipType(const QString &DruhSpot);
// "Passed" for 1, "Failed" for 2, "N/A" for anything else.
QString InstrumentResultWord(qint64 Stav);

// The lines of the file. The filters, current rows and views of the tables are as before
// afterwards (the caller filters the measurements to its item again). `progress` gets the
// number of items still to come before each item.
QStringList InstrumentCsvLines(ClientDataSet &rooms, ClientDataSet &items, ClientDataSet &measurements,
    const std::function<void(int remaining)> &progress = {});

// The folder of the last file exchanged with the instrument software, with a trailing "/":
// "tessora.ini" in DataDir, section ILLKO, key InitialDir; by default the export folder
// (RegisterExportFolder), which is then made when missing.
// The export and the import share it.
QString InstrumentExchangeFolder();
// Remembers the folder of the file. A settings file that cannot be written keeps what it had.
void RememberInstrumentExchangeFolder(const QString &file);
