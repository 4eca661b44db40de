#pragma once

#include "storage/StorageException.h"

#include <QDebug>

#include <utility>

namespace storage {

// Runs work that the event loop starts outside request processing (a timer,
// a watcher, a listener of the engine or of the session pool) so that a
// StorageException it throws ends there, as a refused request's does: the
// engine has undone the operation that failed, the failure is logged
// ("Background work failed: " + the work's name + " - " + the exception),
// and the event loop, the listeners after this one and the turn's other
// writes go on. Nothing is retried; the work's next run tries again.
// True when the work ran to its end.
//
//   connect(m_timer, &GreenTimer::timeout, this, [this] {
//       runUnlessStorageFails("saving the snapshots", [this] { saveSnapshots(); });
//   });
template<typename Work>
bool runUnlessStorageFails(const char *workName, Work &&work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const StorageException &exception) {
        qCritical().noquote() << "Background work failed:" << workName << "-" << exception.toString();
        return false;
    }
}

} // namespace storage
