#pragma once

#include <QDateTime>

// The program's one source of "now". Tests pin it to a moment and move it by hand, so that
// dates, row keys and lock-file times are reproducible.
namespace Clock {

// Local date and time, from the system clock unless a test has fixed it.
QDateTime now();

// The moment of now() as milliseconds since 1970 (UTC). Cheaper than now(): the system's time
// zone, which every local reading looks up again, is not needed.
qint64 msecsSinceEpoch();

// Pins the clock at the given moment (tests only).
void setFixed(const QDateTime &moment);

// Moves a fixed clock by the given milliseconds (may be negative); no effect on the system clock.
void advance(qint64 milliseconds);

// Back to the system clock.
void reset();

bool isFixed();

} // namespace Clock
