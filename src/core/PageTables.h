#pragma once

#include "platform/ClientDataSet.h"

#include <QList>
#include <QString>

struct JobContext;

// The tables of an open report job (switchboards and circuits, rooms and appliances with their
// shared library, defects, lightning-protection objects and electrodes, machine measurements and
// checks, the text library, the stored verdicts): their field lists in stored order and their
// files. Readers and writers of these files all take the layouts from here.
namespace PageTables {

enum class Table {
    Rozv1, // switchboards (master)
    Rozv2, // circuits of a switchboard
    Mist1, // rooms (master)
    Mist2, // appliances of a room
    Mist1x, // room library, shared by all jobs (master)
    Mist2x, // appliance library, shared
    Zav, // defects
    Mer1, // lightning-protection objects (master)
    Mer2, // earth electrodes of an object
    Mereni, // machine measurements
    Kontroly, // machine checks
    Texty1, // text library chapters (master)
    Texty2, // text library paragraphs
    Posudky, // stored overall verdicts
};

// Every table, in the order the open job loads them.
inline constexpr Table AllTables[]
    = { Table::Rozv1, Table::Rozv2, Table::Mist1, Table::Mist2, Table::Mist1x, Table::Mist2x, Table::Zav, Table::Mer1,
          Table::Mer2, Table::Mereni, Table::Kontroly, Table::Texty1, Table::Texty2, Table::Posudky };

// The name the room and appliance library has in place of a job number.
inline const QString RoomLibraryName = QStringLiteral("!tablk");

// The field list of the table, in stored order. Small integers are kept as integers.
QList<FieldDef> Fields(Table table);

// The field the table is indexed on: "Sort" (row order), "kod" for the verdicts.
QString IndexField(Table table);

// The file of the table for the job, under the data folder (with its trailing "/"). The defects
// lie in the job's type folder, in the folder of its defects chapter; the other tables lie in
// fixed type folders, so a job of another type finds no file there.
QString FilePath(Table table, const QString &dataDir, const JobContext &job);

} // namespace PageTables
