/*
 * One sampling thread per distinct path string. forPath finds an existing worker among the
 * application object's direct children by object name and path, or makes one parented there. Each
 * tick sizes the path with a stop callback; once the last receiver is gone, the thread stops and
 * the worker drops out of the lookup and deletes itself later.
 */
#include "impl/DiskUseInfoWorker.h"

#include "impl/LinuxReadings.h"

#include <QMetaMethod>

#include <QCoreApplication>

namespace system_info_kit_impl {

namespace {

const QString WorkerObjectName = QStringLiteral("DiskUseInfoWorker");

} // namespace

DiskUseInfoWorker *DiskUseInfoWorker::forPath(const QString &path)
{
    // Needs a QCoreApplication; workers whose name was cleared on stopping are no longer found.
    const auto workers = QCoreApplication::instance()->findChildren<DiskUseInfoWorker *>(
            WorkerObjectName, Qt::FindDirectChildrenOnly);
    for (DiskUseInfoWorker *worker : workers) {
        // An exact string comparison: "dir" and "dir/" get separate workers.
        if (worker->m_path == path)
            return worker;
    }
    return new DiskUseInfoWorker(path);
}

DiskUseInfoWorker::DiskUseInfoWorker(const QString &path)
    : SamplingThread(QCoreApplication::instance())
    , m_path(path)
{
    setObjectName(WorkerObjectName);
}

DiskUseInfoWorker::~DiskUseInfoWorker()
{
    stop();
}

bool DiskUseInfoWorker::hasReceivers() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&DiskUseInfoWorker::diskUseInfoChanged));
}

void DiskUseInfoWorker::sampleAndPublish()
{
    // The stop request is passed in as a callback, so a long directory walk ends early; a walk cut
    // short publishes a null record.
    emit diskUseInfoChanged(sampleDiskUse(m_path, [this] { return isInterruptionRequested(); }));
}

void DiskUseInfoWorker::onStoppedForLackOfReceivers()
{
    // Out of the lookup at once: a monitor made before the deletion runs must
    // get a new worker.
    setObjectName(QString());
    deleteLater();
}

} // namespace system_info_kit_impl

#include "moc_DiskUseInfoWorker.cpp"
