/*
 * Records the state of both tables, then locks their lists and detaches their views; the
 * destructor undoes this. The flags return to their saved values, not to false, so a walk inside
 * another leaves the outer lock standing.
 */
#include "core/MainTablesWalk.h"

#include "core/FormMain.h"

MainTablesWalk::MainTablesWalk(TFormMain &main)
    : m_main(main), m_customerLocked(main.CustomerListUpdateLocked), m_jobLocked(main.JobListUpdateLocked),
      m_customer(main.cdsOdber->GetBookmark()), m_job(main.cdsAkce->GetBookmark()),
      m_jobIndex(main.cdsAkce->indexFieldNames()), m_jobDescending(main.cdsAkce->descendingFields()),
      m_jobIndexNoCase(main.cdsAkce->indexCaseInsensitive()), m_jobFiltered(main.cdsAkce->filtered())
{
    main.CustomerListUpdateLocked = true;
    main.JobListUpdateLocked = true;
    main.cdsOdber->DisableControls();
    main.cdsAkce->DisableControls();
}

MainTablesWalk::~MainTablesWalk()
{
    ClientDataSet &jobs = *m_main.cdsAkce;
    if (jobs.indexFieldNames() != m_jobIndex)
        jobs.setIndex(m_jobIndex.split(u';', Qt::SkipEmptyParts), m_jobDescending, m_jobIndexNoCase);
    if (jobs.filtered() != m_jobFiltered)
        jobs.setFiltered(m_jobFiltered);
    // The rows come back after order and filtering, and before the views are switched on, so the
    // lists don't show the steps between.
    if (m_customer.isValid())
        m_main.cdsOdber->GotoBookmark(m_customer);
    if (m_job.isValid())
        jobs.GotoBookmark(m_job);
    m_main.cdsOdber->EnableControls();
    jobs.EnableControls();
    m_main.CustomerListUpdateLocked = m_customerLocked;
    m_main.JobListUpdateLocked = m_jobLocked;
}
