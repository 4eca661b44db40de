/*
 * Factory that hands out the one concrete CPU monitor, CpuUseInfoMonitorImpl.
 */
#include "CpuUseInfoMonitor.h"

#include "impl/CpuUseInfoMonitorImpl.h"

CpuUseInfoMonitor *CpuUseInfoMonitor::create(QObject *parent)
{
    return new system_info_kit_impl::CpuUseInfoMonitorImpl(parent);
}

#include "moc_CpuUseInfoMonitor.cpp"
