/*
 * Concrete disk monitor: diskUseInfo returns the stored copy of the last record delivered by its
 * path's worker, null until the first arrives.
 */
#pragma once

#include "DiskUseInfoMonitor.h"

namespace system_info_kit_impl {

class DiskUseInfoMonitorImpl : public DiskUseInfoMonitor
{
    Q_OBJECT

public:
    DiskUseInfoMonitorImpl(const QString &path, QObject *parent);

    DiskUseInfo diskUseInfo() const override { return m_diskUseInfo; }

private slots:
    void onDiskUseInfoChanged(DiskUseInfo diskUseInfo);

private:
    DiskUseInfo m_diskUseInfo;
};

} // namespace system_info_kit_impl
