/*
 * Checks that resolved keeps the bounds an operator set, and fills unset ones from the open-files
 * limit and the smallest face cap.
 */
#include "PortAdmissionLimits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using halvex_server_core::PortAdmissionLimits;

TEST(PortAdmissionLimitsTest, UnsetBoundsFollowTheOpenFilesLimitAndTheFaceCaps)
{
    constexpr qint64 unlimited = std::numeric_limits<qint64>::max();
    constexpr int highest = std::numeric_limits<int>::max();
    const struct
    {
        const char *name;
        // Zero in either bound means unset.
        int maxPerSource;
        int maxTotal;
        qint64 openFiles;
        int smallestFaceCap;
        int resolvedPerSource;
        int resolvedTotal;
    } rows[] {
            {"a sixty-fourth and a half", 0, 0, 20000, 0, 312, 10000},
            {"an eighth of the smaller cap", 0, 0, 20000, 1000, 125, 10000},
            {"the limit's share below the cap's", 0, 0, 4096, 1000, 64, 2048},
            {"never none", 0, 0, 256, 1, 1, 128},
            {"an unknown limit taken as 1024", 0, 0, -1, 0, 16, 512},
            {"no limit at all", 0, 0, unlimited, 1000, 125, highest},
            {"set by the operator, past the cap's share", 500, 9000, 20000, 1000, 500, 9000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PortAdmissionLimits limits;
        limits.maxPerSource = row.maxPerSource;
        limits.maxTotal = row.maxTotal;
        // For example, 20000 open files with no cap give 312 per source and 10000 in total. A cap
        // of 1000 lowers the per-source bound to its eighth, 125. With 4096 files, the limit's 64
        // is already below that.
        const auto resolved = limits.resolved(row.openFiles, row.smallestFaceCap);
        EXPECT_EQ(resolved.maxPerSource, row.resolvedPerSource);
        EXPECT_EQ(resolved.maxTotal, row.resolvedTotal);
    }
}

} // namespace
