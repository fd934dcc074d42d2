#pragma once

#include <QString>
#include <QStringList>

// Before the customer and job tables are saved, the files on the disk are copied into zaloha/
// as the copy of the day they were last written ("yyyy-mm-dd-akce.xw" and "...-odberatl.xw"),
// once a day; the five newest days are kept. A copy is written under a temporary name and
// renamed, so a save killed half way leaves no half copy under the copy's name. The copy that a
// pending restore names is never pruned. Returns false when a copy could not be written (the
// save goes on without it).
bool KeepDailyCopies();

// The folder of the daily copies: DataDir + "zaloha/".
QString DailyCopiesDir();

// The names of the job-table copies ("yyyy-mm-dd-akce.xw") in the folder, sorted by name, that
// is by date, oldest first.
QStringList DailyCopyNames();

// The date prefix ("yyyy-mm-dd-", 11 characters) of a copy's file name.
QString DailyCopyPrefix(const QString &fileName);

// Whether the pair of a job-table copy ("yyyy-mm-dd-akce.xw", as the restore window lists it)
// can be loaded in place of the live tables.
struct DailyCopyPairCheck
{
    enum Status { Whole, Missing, Unusable };
    Status status = Whole;
    // Czech, naming the file: which one is missing, a link, or cannot be read as its table.
    QString reason;
};
DailyCopyPairCheck CheckDailyCopyPair(const QString &jobsCopyName);

// The newest copy ("yyyy-mm-dd-akce.xw") whose customer table is there too; empty for none.
QString NewestDailyCopyPair();

// When the customer or the job table is missing from the data folder but a daily copy pair is
// there, the notice that says so and how to restore it (the start does not load it on its own);
// otherwise empty.
QString MissingTablesNotice();
