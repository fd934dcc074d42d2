#include "desktop/EntrySweep.h"

#include <vector>

// Every editable field and grid column of the program's windows entered through real keys and
// clicks on the X display in each way a technician enters it, and what the window saved read
// back: it is what was typed. One case per window, so that a failure names the window; the case
// also fails when the window has an editable control it does not enter (nor tells why not).

namespace {

std::vector<EntryCase> AllEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { EditorEntryCases(), RegisterEntryCases(), DocumentEntryCases(), CoreEntryCases(),
             ExchangeEntryCases(), PrintEntryCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}

} // namespace

TEST_P(EntrySweepTest, WhatIsTypedIsStored)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, EntrySweepTest, ::testing::ValuesIn(AllEntryCases()),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });
