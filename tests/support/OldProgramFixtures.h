#pragma once

#include <QString>

// A small installation of the older inspection program, written by the tests: Paradox tables
// made with the same library the program reads them with and text reports, in the Kamenický code
// page. Every file and folder name is written in upper case, as the DOS program did, so that each
// look-up must find it without regard to case.
class OldProgramFixture
{
public:
    // The folder is created under `root` as "TESSORA2"; the program's setting names it in lower
    // case.
    explicit OldProgramFixture(const QString &root);

    // The folder as written on the disk, and as the setting names it.
    QString folder() const { return m_folder; }
    QString settingFolder() const;
    // Puts the setting into the program's tessora.ini.
    void configure(const QString &dataDir) const;

    // The path of a file of the older program; `relative` as the import names it, written here in
    // upper case.
    QString path(const QString &relative) const;

    // Customers 1 and 2, the kind tables, the index of jobs, the common data of job 7.
    void writeLists() const;
    // Electrical job 7: its report, switchboards with circuits, rooms with appliances.
    void writeElectricalJob() const;
    // Lightning-protection job 9: its report, objects with their electrodes.
    void writeLightningJob() const;

private:
    QString m_folder;
};
