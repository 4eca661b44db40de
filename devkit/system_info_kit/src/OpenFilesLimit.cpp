/*
 * Reads and raises RLIMIT_NOFILE through getrlimit and setrlimit, turning the rlim_t values into
 * qint64.
 */
#include "OpenFilesLimit.h"

#include <sys/resource.h>

#include <limits>

namespace {

qint64 limitValue(rlim_t value)
{
    return value == RLIM_INFINITY ? std::numeric_limits<qint64>::max() : qint64(value);
}

} // namespace

OpenFilesLimit::Limits OpenFilesLimit::current()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return {};
    // A failed getrlimit leaves the defaults, so both limits read -1.
    return {limitValue(limit.rlim_cur), limitValue(limit.rlim_max)};
}

OpenFilesLimit::Limits OpenFilesLimit::raiseToHard()
{
    struct rlimit limit;
    // Nothing is set when the read fails or soft already equals hard; the result of setrlimit is
    // not checked, because current() re-reads what is actually in force, e.g. soft 1024 with hard
    // 4096 returns 4096/4096.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return current();
}
