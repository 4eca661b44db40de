/*
 * Carries one snapshot of server health figures: uptime and sample time in milliseconds, disk and
 * RAM in bytes, CPU load in percent as doubles, and TCP and UDP traffic in bytes per second for
 * each direction. The constructor copies each value as given, with no range or consistency checks,
 * and clears the null flag. toString prints every field under its member name, the null flag
 * included, so logs show whether a sample was real. Nothing here computes a figure; callers
 * measure and pass them in.
 */
#include "measurements/HalvexServerHealth.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

// Free RAM is not checked against total RAM, nor disk usage against total disk, so any such
// relation must hold in the caller.
HalvexServerHealth::HalvexServerHealth(
    qint64 serverUptimeInMillis, qint64 samplingTimestampInMillis, qint64 totalDiskSpaceInBytes,
    qint64 diskSpaceUsedByDatabaseInBytes, qint64 diskSpaceUsedByAttachmentsInBytes,
    qint64 totalRamInBytes, qint64 freeRamInBytes, qint64 ramUsedByCurrentProcessInBytes,
    double totalCpuUsageInPercents, double cpuUsageByCurrentProcessInPercents,
    double cpuUsageByMainThreadInPercents, qint32 tcpDataInputInBytesPerSecond,
    qint32 tcpDataOutputInBytesPerSecond, qint32 udpDataInputInBytesPerSecond,
    qint32 udpDataOutputInBytesPerSecond)
    : m_isNull(false)
    , m_serverUptimeInMillis(serverUptimeInMillis)
    , m_samplingTimestampInMillis(samplingTimestampInMillis)
    , m_totalDiskSpaceInBytes(totalDiskSpaceInBytes)
    , m_diskSpaceUsedByDatabaseInBytes(diskSpaceUsedByDatabaseInBytes)
    , m_diskSpaceUsedByAttachmentsInBytes(diskSpaceUsedByAttachmentsInBytes)
    , m_totalRamInBytes(totalRamInBytes)
    , m_freeRamInBytes(freeRamInBytes)
    , m_ramUsedByCurrentProcessInBytes(ramUsedByCurrentProcessInBytes)
    , m_totalCpuUsageInPercents(totalCpuUsageInPercents)
    , m_cpuUsageByCurrentProcessInPercents(cpuUsageByCurrentProcessInPercents)
    , m_cpuUsageByMainThreadInPercents(cpuUsageByMainThreadInPercents)
    , m_tcpDataInputInBytesPerSecond(tcpDataInputInBytesPerSecond)
    , m_tcpDataOutputInBytesPerSecond(tcpDataOutputInBytesPerSecond)
    , m_udpDataInputInBytesPerSecond(udpDataInputInBytesPerSecond)
    , m_udpDataOutputInBytesPerSecond(udpDataOutputInBytesPerSecond)
{
}

QString HalvexServerHealth::toString() const
{
    // Fields are printed in declaration order, so a new field needs both a line here and a
    // matching member and getter.
    return ToStringBuilder(QStringLiteral("HalvexServerHealth"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_serverUptimeInMillis", m_serverUptimeInMillis)
        .addInt64("m_samplingTimestampInMillis", m_samplingTimestampInMillis)
        .addInt64("m_totalDiskSpaceInBytes", m_totalDiskSpaceInBytes)
        .addInt64("m_diskSpaceUsedByDatabaseInBytes", m_diskSpaceUsedByDatabaseInBytes)
        .addInt64("m_diskSpaceUsedByAttachmentsInBytes", m_diskSpaceUsedByAttachmentsInBytes)
        .addInt64("m_totalRamInBytes", m_totalRamInBytes)
        .addInt64("m_freeRamInBytes", m_freeRamInBytes)
        .addInt64("m_ramUsedByCurrentProcessInBytes", m_ramUsedByCurrentProcessInBytes)
        .addDouble("m_totalCpuUsageInPercents", m_totalCpuUsageInPercents)
        .addDouble("m_cpuUsageByCurrentProcessInPercents", m_cpuUsageByCurrentProcessInPercents)
        .addDouble("m_cpuUsageByMainThreadInPercents", m_cpuUsageByMainThreadInPercents)
        .addInt("m_tcpDataInputInBytesPerSecond", m_tcpDataInputInBytesPerSecond)
        .addInt("m_tcpDataOutputInBytesPerSecond", m_tcpDataOutputInBytesPerSecond)
        .addInt("m_udpDataInputInBytesPerSecond", m_udpDataInputInBytesPerSecond)
        .addInt("m_udpDataOutputInBytesPerSecond", m_udpDataOutputInBytesPerSecond)
        .toString();
}

} // namespace persistent_data_entities
