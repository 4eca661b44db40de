/*
 * Connects each CPU monitor to the process-wide worker and keeps the last record it sends,
 * emitting changed on each one.
 */
#include "impl/CpuUseInfoMonitorImpl.h"

#include "impl/CpuUseInfoWorker.h"
#include "impl/WorkerAttachment.h"

namespace system_info_kit_impl {

CpuUseInfoMonitorImpl::CpuUseInfoMonitorImpl(QObject *parent)
    : CpuUseInfoMonitor(parent)
{
    // The record crosses from the sampling thread in a queued signal, which needs the type
    // registered.
    qRegisterMetaType<CpuUseInfo>("CpuUseInfo");
    CpuUseInfoWorker *worker = &CpuUseInfoWorker::instance();
    connect(worker, &CpuUseInfoWorker::cpuUseInfoChanged, this,
            &CpuUseInfoMonitorImpl::onCpuUseInfoChanged);
    // Attaching must follow connect: the worker starts only while its signal has a receiver.
    attachToWorker(this, worker);
}

void CpuUseInfoMonitorImpl::onCpuUseInfoChanged(CpuUseInfo cpuUseInfo)
{
    // A null record from a failed read replaces the last good one.
    m_cpuUseInfo = cpuUseInfo;
    emit changed();
}

} // namespace system_info_kit_impl

#include "moc_CpuUseInfoMonitorImpl.cpp"
