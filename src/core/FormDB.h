#pragma once

#include "core/AppGlobals.h"
#include "core/PageTables.h"

#include <QObject>
#include <QString>

#include <array>
#include <initializer_list>

class ClientDataSet;

// The invisible data module of the open report job (types E, H, S and the outline types): every
// table its report pages edit, the shared room and text libraries and the stored verdicts, held
// in memory while the job is open. It loads them for the current job when it is created and
// writes the job's tables back when it is destroyed.
//
// It remembers the job it was created for (number, type, type folder, defects chapter) and saves
// to that job, whatever the current-job globals hold at close: other windows may move the job
// list while a job is open. A table whose file could not be read is reported once and never
// written back, and neither is a detail table whose master could not be read, so the stored
// file is not replaced by what the program failed to see.
class TFormDB : public QObject
{
    Q_OBJECT

public:
    explicit TFormDB(QObject *parent = nullptr);
    // Saves the job's tables unless NoSave is set.
    ~TFormDB() override;

    // Shows the paragraphs of the current chapter that meet the category condition of
    // LibraryFilter (the part after its first character: empty, or " AND t1 = 1" and the like).
    // A condition that cannot be read shows no paragraph.
    void FilterParagraphsByChapter();

    // Counts the appliances and their installed power by category (M, T, S, J) over every room
    // and writes them to section Spotrebice of the job's settings file.
    void StoreApplianceTotals();

    ClientDataSet *cdsRozv1 = nullptr; // switchboards
    ClientDataSet *cdsRozv2 = nullptr; // circuits of the current switchboard
    ClientDataSet *cdsMist1 = nullptr; // rooms
    ClientDataSet *cdsMist2 = nullptr; // appliances of the current room
    ClientDataSet *cdsMist1x = nullptr; // room library
    ClientDataSet *cdsMist2x = nullptr; // appliances of the current library room
    ClientDataSet *cdsZav = nullptr; // defects
    ClientDataSet *cdsMer1 = nullptr; // lightning-protection objects
    ClientDataSet *cdsMer2 = nullptr; // earth electrodes of the current object
    ClientDataSet *cdsMereni = nullptr; // machine measurements
    ClientDataSet *cdsKontroly = nullptr; // machine checks
    ClientDataSet *cdsTexty1 = nullptr; // text library chapters
    ClientDataSet *cdsTexty2 = nullptr; // paragraphs of the current chapter
    ClientDataSet *cdsPosudky = nullptr; // stored verdicts; saved by the title page, never here

    // True when a table file of the job existed but could not be read (it has been reported).
    bool HasUnreadableTable() const;

    // Set by readers that only look at the job: nothing is written when the module is destroyed.
    bool NoSave = false;
    // The text library's category letter ("X" for all) followed by its condition.
    QString LibraryFilter = QStringLiteral("X");

private slots:
    void FilterCircuitsBySwitchboard();
    void FilterAppliancesByRoom();
    void FilterLibraryAppliancesByRoom();
    void FilterElectrodesByObject();

private:
    using Table = PageTables::Table;

    struct TableFile
    {
        ClientDataSet *table = nullptr;
        QString path;
        const TableFile *master = nullptr; // a detail's keys only mean something beside its master
        bool unreadable = false;
    };

    TableFile &file(Table table) { return m_files[size_t(table)]; }
    ClientDataSet *&member(Table table);

    void createTables();
    void finishInterruptedSaves();
    void loadTable(Table table);
    void connectMastersToDetails();
    void EnsureSystemChapter();
    void ResetCopiedDefectMarks();

    void saveJobTables();
    // Writes the tables of one group (a master and its detail) to temporary files and swaps them
    // in only when all were written. True when every table of the group is on the disk.
    bool saveGroup(std::initializer_list<Table> group);
    static bool maySave(const TableFile &file);

    QString settingsFile() const;
    QString jobSettingsFile() const;

    const JobContext m_job;
    const QString m_dataDir;
    std::array<TableFile, std::size(PageTables::AllTables)> m_files;
    bool m_defectMarksCleared = false;
};

// The open job's data module while a job is open; set and cleared by whoever creates it (the
// module clears it too when it is destroyed).
extern TFormDB *FormDB;
