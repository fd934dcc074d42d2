#pragma once

#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>

class TFormMain;

// A walk over the main window's customer and job tables: while it lives both lists are locked
// (CustomerListUpdateLocked, JobListUpdateLocked) and their views stop following the tables. At
// its end, also when a step throws, it puts back what the walk may have changed: the job table's
// order and filtering, the rows the two lists stood on, their views and the lock flags.
class MainTablesWalk
{
public:
    explicit MainTablesWalk(TFormMain &main);
    ~MainTablesWalk();

    MainTablesWalk(const MainTablesWalk &) = delete;
    MainTablesWalk &operator=(const MainTablesWalk &) = delete;

private:
    TFormMain &m_main;
    bool m_customerLocked;
    bool m_jobLocked;
    ClientDataSet::Bookmark m_customer;
    ClientDataSet::Bookmark m_job;
    QString m_jobIndex;
    QStringList m_jobDescending;
    bool m_jobIndexNoCase;
    bool m_jobFiltered;
};
