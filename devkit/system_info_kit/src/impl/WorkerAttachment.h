#pragma once

#include "impl/SamplingThread.h"

#include <QTimer>

namespace system_info_kit_impl {

// Starts the worker for a newly connected monitor, and re-checks it once the
// monitor is gone: on a zero-delay timer, because a QObject emits destroyed
// before its connections are removed.
inline void attachToWorker(QObject *monitor, SamplingThread *worker)
{
    QObject::connect(monitor, &QObject::destroyed, worker, [worker] {
        QTimer::singleShot(0, worker, [worker] { worker->update(); });
    });
    worker->update();
}

} // namespace system_info_kit_impl
