#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ClientDataSet;
class OldProgramFiles;
class TFormDB;
class TFormParadox;

// The measurement tables of one job of the older program, copied into the new job's tables of
// FormDB: switchboards with their circuits and rooms with their appliances (electrical jobs),
// protected objects with their earth electrodes (lightning protection). Each pair is a master
// table and a detail table; a master record names the first and the last record of its details.

// The link of one master row to its detail records (numbers from 1, the last included; none when
// the last is below the first).
struct OldRecordRange
{
    qint64 key = 0; // the key FormDB gave the master row
    int masterRecord = 0; // the master's record number, for messages
    bool readable = true; // false: the record numbers were no whole numbers
    int first = 0;
    int last = 0;
};

// Where the import reports: the step log, the error list and the progress label.
struct OldImportReport
{
    std::function<void(const QString &message, const QString &detail)> log;
    std::function<void(const QString &error)> error;
    std::function<void(const QString &progress)> progress;
};

// The unit of a room by its number: "Ohm", "M Ohm", "m", "V", "mA", "s", "ms"; empty for 7, for a
// larger or negative number and for a text that is no whole number.
QString OldUnitName(const QString &number);
// The category of an appliance by its number: "světelná", "tepelná", "motorová", "jiná" for 1 to
// 4; empty for anything else.
QString OldCategoryName(const QString &number);

class OldMeasurementImport
{
public:
    OldMeasurementImport(
        TFormParadox &paradox, OldProgramFiles &files, TFormDB &db, int oldJobNumber, OldImportReport report);

    // In this order for an electrical job: the circuits use the switchboards' ranges, and the room
    // import puts its own ranges in their place for the appliances.
    void ImportOldSwitchboards();
    void ImportOldCircuits();
    void ImportOldRooms();
    void ImportOldAppliances();
    // Lightning protection.
    void ImportOldObjects();
    void ImportOldElectrodes();

    // The record range table of the last master import.
    const std::vector<OldRecordRange> &ranges() const { return m_ranges; }

private:
    struct Master;
    struct Detail;
    void importMaster(const Master &master);
    // False when the table could not be read.
    bool importDetail(const Detail &detail, const QString &path);
    QString tablePath(const QString &kindFolder, const QString &folder, const QString &letter) const;
    // The fields f01, f02, ... of the reader's current record; true when at least one holds text.
    bool readFields(int count, QStringList &fields);
    void setCommonFields(ClientDataSet &table, bool master);

    TFormParadox &m_paradox;
    OldProgramFiles &m_files;
    TFormDB &m_db;
    int m_job;
    OldImportReport m_report;
    std::vector<OldRecordRange> m_ranges;
};
