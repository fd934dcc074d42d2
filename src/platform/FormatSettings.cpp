#include "platform/FormatSettings.h"

namespace {

// One instance for the whole run: the formatting functions read it on every call, and the
// windows that switch the short date format change it in place.
FormatSettings &instance()
{
    static FormatSettings settings;
    return settings;
}

} // namespace

FormatSettings &FormatSettings::current()
{
    return instance();
}

void FormatSettings::reset()
{
    instance() = FormatSettings{};
}
