#pragma once

// The row keys the benchmarks' tables are written with; apart from the rest of BenchSupport.h, so
// that what writes data for a benchmark serves the desktop figures too, which are no benchmark.

#include <QChar>
#include <QString>

namespace BenchSupport {

// The row key of row r, in the form the tables sort by.
inline QString sortKey(int r)
{
    return QStringLiteral("%1").arg(r, 15, 10, QChar(u'0'));
}

} // namespace BenchSupport
