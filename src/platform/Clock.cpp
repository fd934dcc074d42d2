/*
 * Readings come from one optional pinned moment when it is set, otherwise from the system clock.
 */
#include "platform/Clock.h"

#include <optional>

namespace {
std::optional<QDateTime> fixedMoment;
}

namespace Clock {

QDateTime now()
{
    return fixedMoment ? *fixedMoment : QDateTime::currentDateTime();
}

qint64 msecsSinceEpoch()
{
    return fixedMoment ? fixedMoment->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void setFixed(const QDateTime &moment)
{
    // Replaces any earlier moment; time then stands still until advance(), reset() or another call
    // here.
    fixedMoment = moment;
}

void advance(qint64 milliseconds)
{
    if (fixedMoment)
        fixedMoment = fixedMoment->addMSecs(milliseconds);
}

void reset()
{
    fixedMoment.reset();
}

bool isFixed()
{
    return fixedMoment.has_value();
}

} // namespace Clock
