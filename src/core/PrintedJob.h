#pragma once

#include "platform/ClientDataSet.h"

#include <optional>

// The job being printed: the current row of the main window's job table; nothing without one.
std::optional<RowView> PrintedJobRow();
// The technician of that job (the technician row whose CisloTechnika is its RevizniTechnik).
std::optional<RowView> PrintedJobTechnician();
