/*
 * Builds the health record of the running server from three monitors, created in the constructor
 * as children of the probe, and the process memory figures. health() serves a cached record and
 * calls sample() to rebuild it only when more than a second has passed since the last rebuild, so
 * frequent callers share one reading.
 */
#include "HalvexServerHealthProbe.h"

#include "engine/Engine.h"

#include "CpuUseInfoMonitor.h"
#include "DiskUseInfoMonitor.h"
#include "MemoryUseInfo.h"
#include "prime/Clock.h"

namespace halvex_server_core {

using persistent_data_entities::HalvexServerHealth;

HalvexServerHealthProbe::HalvexServerHealthProbe(engine::Engine *engine,
                                                 const QString &attachmentsDirPath, QObject *parent)
    : QObject(parent)
    , m_startUtcMillis(Clock::current().utcMillis())
    , m_cpuUseInfoMonitor(CpuUseInfoMonitor::create(this))
    , m_databaseDiskUseInfoMonitor(DiskUseInfoMonitor::create(engine->databaseFilePathName(), this))
    , m_attachmentsDiskUseInfoMonitor(DiskUseInfoMonitor::create(attachmentsDirPath, this))
{
}

const HalvexServerHealth &HalvexServerHealthProbe::health()
{
    const qint64 now = Clock::current().utcMillis();
    // m_lastSampleUtcMillis starts at 0, so the first call always samples. After a sample at 5000
    // ms, calls up to 6000 return the cached record and a call at 6001 rebuilds it.
    if (m_lastSampleUtcMillis + 1000 < now) {
        m_lastSampleUtcMillis = now;
        m_health = sample(now);
    }
    return m_health;
}

HalvexServerHealth HalvexServerHealthProbe::sample(qint64 now) const
{
    const CpuUseInfo cpu = m_cpuUseInfoMonitor->cpuUseInfo();
    const DiskUseInfo database = m_databaseDiskUseInfoMonitor->diskUseInfo();
    const DiskUseInfo attachments = m_attachmentsDiskUseInfoMonitor->diskUseInfo();
    const MemoryUseInfo memory = currentMemoryUseInfo();
    // Uptime counts from the probe's own construction. The three memory figures are cast to qint64
    // for the record.
    return HalvexServerHealth(now - m_startUtcMillis, now, database.totalDiskSpaceInBytes,
                              database.sizeInBytes, attachments.sizeInBytes,
                              qint64(memory.totalRamInBytes), qint64(memory.freeRamInBytes),
                              qint64(memory.ramUsedByCurrentProcessInBytes),
                              cpu.totalCpuUsageInPercents, cpu.cpuUsageByCurrentProcessInPercents,
                              cpu.cpuUsageByMainThreadInPercents, 0, 0, 0, 0);
}

} // namespace halvex_server_core

#include "moc_HalvexServerHealthProbe.cpp"
