/*
 * Finds the row of the job being printed from the cursor of the main window's job table, and from
 * that row the technician, by a linear search for the number.
 */
#include "core/PrintedJob.h"

#include "core/FormMain.h"

using namespace Qt::StringLiterals;

std::optional<RowView> PrintedJobRow()
{
    if (!FormMain || !FormMain->cdsAkce)
        return std::nullopt;
    const ClientDataSet &jobs = *FormMain->cdsAkce;
    const int position = jobs.currentPosition();
    if (!jobs.active() || position < 0 || position >= jobs.visibleCount())
        return std::nullopt;
    return jobs.visibleRow(position);
}

std::optional<RowView> PrintedJobTechnician()
{
    const auto job = PrintedJobRow();
    // A job row implies that FormMain is set, so it is not tested again.
    if (!job || !FormMain->cdsTechnici || !FormMain->cdsTechnici->active())
        return std::nullopt;
    const ClientDataSet &technicians = *FormMain->cdsTechnici;
    const qint64 number = job->integer(u"RevizniTechnik"_s);
    for (int i = 0; i < technicians.visibleCount(); ++i) {
        const RowView row = technicians.visibleRow(i);
        // A null number is skipped, and the first match wins.
        if (!row.isNull(u"CisloTechnika"_s) && row.integer(u"CisloTechnika"_s) == number)
            return row;
    }
    return std::nullopt;
}
