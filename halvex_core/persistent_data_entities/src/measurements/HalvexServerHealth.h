/*
 * Declares an immutable health sample of sixteen figures plus a null flag. Values enter only
 * through the full constructor, and plain getters read them back. The unit is in each name:
 * milliseconds, bytes, percent, or bytes per second. Counters are 64-bit, while the four network
 * rates are 32-bit.
 */
#pragma once

#include <QString>

namespace persistent_data_entities {

// One sample of the server's own health figures.
class HalvexServerHealth
{
public:
    // Null, with every figure 0, so zeros from a null sample do not mean an idle server.
    HalvexServerHealth() = default;
    // Many neighbouring parameters share a type, so arguments passed in the wrong order still
    // compile; keep calls in the declared field order.
    HalvexServerHealth(qint64 serverUptimeInMillis, qint64 samplingTimestampInMillis,
                       qint64 totalDiskSpaceInBytes, qint64 diskSpaceUsedByDatabaseInBytes,
                       qint64 diskSpaceUsedByAttachmentsInBytes, qint64 totalRamInBytes,
                       qint64 freeRamInBytes, qint64 ramUsedByCurrentProcessInBytes,
                       double totalCpuUsageInPercents, double cpuUsageByCurrentProcessInPercents,
                       double cpuUsageByMainThreadInPercents, qint32 tcpDataInputInBytesPerSecond,
                       qint32 tcpDataOutputInBytesPerSecond, qint32 udpDataInputInBytesPerSecond,
                       qint32 udpDataOutputInBytesPerSecond);

    bool isNull() const { return m_isNull; }
    qint64 serverUptimeInMillis() const { return m_serverUptimeInMillis; }
    qint64 samplingTimestampInMillis() const { return m_samplingTimestampInMillis; }
    qint64 totalDiskSpaceInBytes() const { return m_totalDiskSpaceInBytes; }
    qint64 diskSpaceUsedByDatabaseInBytes() const { return m_diskSpaceUsedByDatabaseInBytes; }
    qint64 diskSpaceUsedByAttachmentsInBytes() const { return m_diskSpaceUsedByAttachmentsInBytes; }
    qint64 totalRamInBytes() const { return m_totalRamInBytes; }
    qint64 freeRamInBytes() const { return m_freeRamInBytes; }
    qint64 ramUsedByCurrentProcessInBytes() const { return m_ramUsedByCurrentProcessInBytes; }
    double totalCpuUsageInPercents() const { return m_totalCpuUsageInPercents; }
    double cpuUsageByCurrentProcessInPercents() const
    {
        return m_cpuUsageByCurrentProcessInPercents;
    }
    double cpuUsageByMainThreadInPercents() const { return m_cpuUsageByMainThreadInPercents; }
    qint32 tcpDataInputInBytesPerSecond() const { return m_tcpDataInputInBytesPerSecond; }
    qint32 tcpDataOutputInBytesPerSecond() const { return m_tcpDataOutputInBytesPerSecond; }
    qint32 udpDataInputInBytesPerSecond() const { return m_udpDataInputInBytesPerSecond; }
    qint32 udpDataOutputInBytesPerSecond() const { return m_udpDataOutputInBytesPerSecond; }

    QString toString() const;

private:
    // Set to false only by the full constructor.
    bool m_isNull = true;
    qint64 m_serverUptimeInMillis = 0;
    qint64 m_samplingTimestampInMillis = 0;
    qint64 m_totalDiskSpaceInBytes = 0;
    qint64 m_diskSpaceUsedByDatabaseInBytes = 0;
    qint64 m_diskSpaceUsedByAttachmentsInBytes = 0;
    qint64 m_totalRamInBytes = 0;
    qint64 m_freeRamInBytes = 0;
    qint64 m_ramUsedByCurrentProcessInBytes = 0;
    double m_totalCpuUsageInPercents = 0;
    double m_cpuUsageByCurrentProcessInPercents = 0;
    double m_cpuUsageByMainThreadInPercents = 0;
    // A qint32 rate holds at most 2147483647 bytes per second.
    qint32 m_tcpDataInputInBytesPerSecond = 0;
    qint32 m_tcpDataOutputInBytesPerSecond = 0;
    qint32 m_udpDataInputInBytesPerSecond = 0;
    qint32 m_udpDataOutputInBytesPerSecond = 0;
};

} // namespace persistent_data_entities
