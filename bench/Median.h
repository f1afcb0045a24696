#pragma once

#include <QList>

#include <algorithm>
#include <limits>

// The middle of a benchmark's runs; not a number when there were none, so
// that a missing figure prints as "nan" rather than as a time.
inline double median(QList<double> values)
{
    if (values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
