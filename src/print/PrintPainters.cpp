/*
 * Keeps one painter and one page count per print mode in a process-wide map; registering fills or
 * clears an entry, and the lookups hand out copies that outlive its removal.
 */
#include "print/PrintPainters.h"

#include <map>

namespace {
struct Registered
{
    PrintPainter painter;
    PrintPageCount pageCount;
};

std::map<int, Registered> &painters()
{
    // Built on first use, so a registration made during static initialisation already finds it.
    static std::map<int, Registered> registry;
    return registry;
}
} // namespace

void RegisterPrintPainter(int printMode, PrintPainter painter, PrintPageCount pageCount)
{
    if (painter)
        painters()[printMode] = { std::move(painter), std::move(pageCount) };
    else
        painters().erase(printMode);
}

PrintPainter PrintPainterFor(int printMode)
{
    const auto found = painters().find(printMode);
    return found == painters().end() ? PrintPainter {} : found->second.painter;
}

PrintPageCount PrintPageCountFor(int printMode)
{
    const auto found = painters().find(printMode);
    return found == painters().end() ? PrintPageCount {} : found->second.pageCount;
}

void ClearPrintPainters()
{
    painters().clear();
}
