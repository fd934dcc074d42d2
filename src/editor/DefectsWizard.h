#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;
class TFormDB;

// The automatic defect list of the defects page: every row of the measured tables whose defect
// mark (Zavada) is set becomes a defect whose place names the row.

// A master table with its detail table whose marked rows become defects.
struct FlaggedRows
{
    ClientDataSet *master = nullptr;
    ClientDataSet *detail = nullptr;
    QString keyField; // the master's key, which the detail rows carry
    QString masterName; // field naming a master row
    QString masterDefault; // its name when that field is empty: + the row's number from 1
    QString detailName;
    QString detailDefault;
};

// The places of the defects, master by master in table order: a marked master gives its name, each
// marked detail of it (in its order) "master name - detail name". A master mark that is empty
// counts as not set, a detail mark counts when it is 1; a detail is listed when marked even if
// its master is not. The details are reached through an index on the key, in one pass; the tables'
// filters and current rows are as they were afterwards.
QStringList FlaggedDefectPlaces(const FlaggedRows &rows);

// What the automatic list takes of a job type: for "E" the switchboards with their circuits and the
// rooms with their appliances, for "H" the lightning-protection objects with their earth
// electrodes; nothing for any other type.
QList<FlaggedRows> FlaggedRowsOfJobType(const QString &typeLetter, const TFormDB &db);
