/*
 * Pairs each save failure's label with a deferred call that arms it in WriteFaults.
 */
#include "support/WriteFaultCases.h"

#include "platform/SafeFile.h"

const std::vector<WriteFaultCase> &WriteFaultCases()
{
    // Static, so the returned reference outlives the call.
    static const std::vector<WriteFaultCase> cases = {
        { "no room", [] { WriteFaults::failAfterBytes(0); } },
        { "read-only folder", [] { WriteFaults::refuseNewFiles(); } },
        { "the swap fails", [] { WriteFaults::failReplace(); } },
    };
    return cases;
}
