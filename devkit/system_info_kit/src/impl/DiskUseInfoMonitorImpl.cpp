/*
 * Connects each disk monitor to the worker of its exact path and keeps the last record it sends.
 * Monitors of the same path share one worker; the record arrives by a queued signal from the
 * sampling thread.
 */
#include "impl/DiskUseInfoMonitorImpl.h"

#include "impl/DiskUseInfoWorker.h"
#include "impl/WorkerAttachment.h"

namespace system_info_kit_impl {

DiskUseInfoMonitorImpl::DiskUseInfoMonitorImpl(const QString &path, QObject *parent)
    : DiskUseInfoMonitor(path, parent)
{
    // The record crosses threads in a queued signal, which needs the type registered.
    qRegisterMetaType<DiskUseInfo>("DiskUseInfo");
    DiskUseInfoWorker *worker = DiskUseInfoWorker::forPath(this->path());
    connect(worker, &DiskUseInfoWorker::diskUseInfoChanged, this,
            &DiskUseInfoMonitorImpl::onDiskUseInfoChanged);
    // Attaching must follow connect: update starts the worker only while its signal has a
    // receiver.
    attachToWorker(this, worker);
}

void DiskUseInfoMonitorImpl::onDiskUseInfoChanged(DiskUseInfo diskUseInfo)
{
    m_diskUseInfo = diskUseInfo;
    emit changed();
}

} // namespace system_info_kit_impl

#include "moc_DiskUseInfoMonitorImpl.cpp"
