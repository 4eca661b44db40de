/*
 * Turns the configured admission bounds into the ones in force, filling each unset bound from the
 * open-files limit and clamping both into the range 1 to INT_MAX.
 */
#include "PortAdmissionLimits.h"

#include <algorithm>
#include <limits>

namespace halvex_server_core {

namespace {

int atLeastOne(qint64 value)
{
    return int(std::clamp<qint64>(value, 1, std::numeric_limits<int>::max()));
}

} // namespace

ConnectionAdmission::Limits PortAdmissionLimits::resolved(qint64 openFilesLimit,
                                                          int smallestFaceCap) const
{
    const qint64 openFiles = openFilesLimit > 0 ? openFilesLimit : assumedOpenFilesLimit;
    qint64 perSource = maxPerSource;
    if (perSource <= 0) {
        // With the open-files limit unknown, 1024 / 64 gives 16 per source; a smallest face cap of
        // 80 lowers it to 80 / 8 = 10, and the total becomes 1024 / 2 = 512.
        perSource = openFiles / openFilesPerSourceDivisor;
        if (smallestFaceCap > 0)
            perSource = std::min<qint64>(perSource, smallestFaceCap / faceCapPerSourceDivisor);
    }
    const qint64 total = maxTotal > 0 ? maxTotal : openFiles / openFilesTotalDivisor;
    return {atLeastOne(perSource), atLeastOne(total)};
}

} // namespace halvex_server_core
