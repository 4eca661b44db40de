#pragma once

#include "measurements/HalvexServerHealth.h"

#include <QObject>
#include <QString>

class CpuUseInfoMonitor;
class DiskUseInfoMonitor;

namespace engine {
class Engine;
}

namespace halvex_server_core {

// The figures an administrator sees of the running server: uptime, disk
// space of the database and the attachments, memory and CPU use. The
// monitors sample on threads of their own; the probe reads what they last
// delivered (zeros before the first sample), so health() never waits, and
// rebuilds its record at most once a second.
class HalvexServerHealthProbe : public QObject
{
    Q_OBJECT

public:
    HalvexServerHealthProbe(engine::Engine *engine, const QString &attachmentsDirPath,
                            QObject *parent);

    const persistent_data_entities::HalvexServerHealth &health();

private:
    persistent_data_entities::HalvexServerHealth sample(qint64 now) const;

    persistent_data_entities::HalvexServerHealth m_health;
    qint64 m_startUtcMillis;
    qint64 m_lastSampleUtcMillis = 0;
    CpuUseInfoMonitor *m_cpuUseInfoMonitor;
    DiskUseInfoMonitor *m_databaseDiskUseInfoMonitor;
    DiskUseInfoMonitor *m_attachmentsDiskUseInfoMonitor;
};

} // namespace halvex_server_core
