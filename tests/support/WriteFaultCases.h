#pragma once

#include <functional>
#include <vector>

// The ways a save of a file can fail, for tables of cases: no room on the disk, a folder the user
// may only read, and a finished file that cannot be swapped in. arm() sets the fault up through
// the WriteFaults hook; the fixture clears it after each test.
struct WriteFaultCase
{
    const char *name;
    std::function<void()> arm;
};

const std::vector<WriteFaultCase> &WriteFaultCases();
