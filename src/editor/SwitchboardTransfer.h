#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class ClientDataSet;
class TForm3rozv;

// The switchboard transfer file "rozv.exp" of a type folder: switchboards with their circuits
// copied from one electrical job into another (or the same one). It is an ini file with the
// section ID (job number, date and time of the export), the section Poc (the row counts of both
// tables) and one section per exported row, "cdsRozv1-" or "cdsRozv2-" + the row's number in the
// table's order, with one key per field. A null field is written as NullMarker, a boolean as
// "-1" or "0"; line breaks and leading blanks survive as in every one-line value of the program
// (0x01 0x02, a ">" in front).

inline const QString TransferNullMarker = QStringLiteral("#xwSpecCode#@#Null#@");

// The file of a type folder (with its trailing "/").
QString SwitchboardTransferFile(const QString &typeDir);

// Writes the file anew from the two tables: every switchboard and circuit, or (currentOnly) the
// current switchboard and its circuits. The tables' filters, current rows and views are as they
// were afterwards. The file is swapped in whole, so a failed write leaves the old one; false then,
// with a Czech message in *error.
bool WriteSwitchboardTransferFile(const QString &path, ClientDataSet &boards, ClientDataSet &circuits, bool currentOnly,
    const QString &jobNumber, QString *error);

// One row of the file: the values of its table's fields in field order, nothing for a null.
struct TransferRow
{
    QString section;
    QList<std::optional<QString>> values;
};

struct SwitchboardTransferContents
{
    QList<TransferRow> boards;
    QList<TransferRow> circuits;
};

// Reads and checks the whole file against the field lists of the two tables: every value must
// convert to its field's type and every circuit must belong to a switchboard of the file.
// Sections numbered beyond the Poc count, and sections without a CisloMista of 1 or more, are
// no rows. Nothing when the file cannot be read or fails a check, with a Czech message naming the
// section and field in *error.
std::optional<SwitchboardTransferContents> ReadSwitchboardTransferFile(
    const QString &path, ClientDataSet &boards, ClientDataSet &circuits, QString *error);

// Old switchboard keys of the file and the new keys their copies got, in import order.
using SwitchboardKeyTable = QList<QPair<qint64, qint64>>;
// The new key of the first pair with the old key, 0 when there is none.
qint64 MapSwitchboardKey(qint64 oldKey, const SwitchboardKeyTable &keys);

// Appends the rows after the tables' existing rows: switchboards with new keys and new order
// keys, circuits attached to the new keys of their switchboards. All or nothing: when a row
// cannot be added, the rows added before it are removed again and false is returned with a Czech
// message in *error.
bool AppendSwitchboardTransfer(
    const SwitchboardTransferContents &contents, ClientDataSet &boards, ClientDataSet &circuits, QString *error);

// The page's buttons: "exp.ozn.>" (currentOnly) and "exp.vše >" write the file of the job's type
// folder, " import <" appends what it holds to the page's tables. Each tells the technician how
// it ended; a file without a switchboard is said to hold none.
void ExportSwitchboardTransfer(TForm3rozv &page, bool currentOnly);
void ImportSwitchboardTransfer(TForm3rozv &page);
