/*
 * Concrete CPU monitor: cpuUseInfo returns the stored copy of the last record delivered by the
 * shared worker, null until the first arrives.
 */
#pragma once

#include "CpuUseInfoMonitor.h"

namespace system_info_kit_impl {

class CpuUseInfoMonitorImpl : public CpuUseInfoMonitor
{
    Q_OBJECT

public:
    explicit CpuUseInfoMonitorImpl(QObject *parent);

    CpuUseInfo cpuUseInfo() const override { return m_cpuUseInfo; }

private slots:
    void onCpuUseInfoChanged(CpuUseInfo cpuUseInfo);

private:
    CpuUseInfo m_cpuUseInfo;
};

} // namespace system_info_kit_impl
