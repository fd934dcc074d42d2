#include "print/PrintPainters.h"

#include <map>

namespace {
std::map<int, PrintPainter> &painters()
{
    static std::map<int, PrintPainter> registry;
    return registry;
}
} // namespace

void RegisterPrintPainter(int printMode, PrintPainter painter)
{
    if (painter)
        painters()[printMode] = std::move(painter);
    else
        painters().erase(printMode);
}

PrintPainter PrintPainterFor(int printMode)
{
    const auto found = painters().find(printMode);
    return found == painters().end() ? PrintPainter {} : found->second;
}

void ClearPrintPainters()
{
    painters().clear();
}
