#include "FreedMemoryTrim.h"

#include "prime/GreenTimer.h"

#include <QCoreApplication>
#include <QPointer>

#include <malloc.h>

#include <atomic>

namespace tcp_connection {

namespace {

std::atomic<bool> isTrimScheduled {false};
std::atomic<bool> wasRequestedWhileScheduled {false};

void trimWhenQuiet(GreenTimer *timer)
{
    if (wasRequestedWhileScheduled.exchange(false)) {
        timer->start();
        return;
    }
    isTrimScheduled = false;
    malloc_trim(0);
}

// On the main thread: one timer for the application object, made at its
// first request (and again for a later application object, as tests make).
void startTrimTimer()
{
    static QPointer<GreenTimer> timer;
    if (!timer) {
        timer = new GreenTimer(QCoreApplication::instance());
        timer->setInterval(FreedMemoryTrim::quietMillis);
        timer->setSingleShot(true);
        GreenTimer *made = timer;
        QObject::connect(made, &GreenTimer::timeout, made, [made] { trimWhenQuiet(made); });
        // A trim that waited on an application object gone leaves none
        // scheduled: the next object's requests start afresh.
        QObject::connect(made, &QObject::destroyed, [] {
            isTrimScheduled = false;
            wasRequestedWhileScheduled = false;
        });
    }
    timer->start();
}

} // namespace

// glibc's allocator starts by mapping fresh pages for every block over
// 128 KiB and giving them back at once; the 1 MiB reads of a TLS upload then
// fault in every page again, and the first upload after a start ran at a
// seventh of the speed of the next. Start where glibc would settle. Fixed,
// the thresholds also stop following the largest block freed, which after a
// large room's join left each socket thread's arena holding a different
// amount from run to run.
void FreedMemoryTrim::setAllocatorThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

void FreedMemoryTrim::request()
{
    // None while the application object is made or torn down.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (isTrimScheduled.exchange(true)) {
        wasRequestedWhileScheduled = true;
        return;
    }
    QMetaObject::invokeMethod(application, &startTrimTimer, Qt::QueuedConnection);
}

} // namespace tcp_connection
