#include "FreedMemoryTrim.h"

#include "impl/TcpSocketWorkerThread.h"

#include "prime/GreenTimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

#include <malloc.h>

#include <atomic>
#include <cstdlib>

namespace tcp_connection {

namespace {

// The thresholds the server's process runs with.
constexpr size_t mmapThreshold = 2 * 1024 * 1024;
constexpr size_t trimThreshold = 4 * 1024 * 1024;

std::atomic<bool> isTrimScheduled {false};
std::atomic<bool> wasRequestedWhileScheduled {false};

// On a socket thread. malloc_trim gives back the free end of the main arena
// only; the free end of a thread's own arena goes back when a free there
// leaves it above the trim threshold, so up to that much stayed with each
// socket thread after a flood, a different amount each time. Blocks taken
// from the end of the arena (each below the mmap threshold) and freed
// together pass the threshold and make that free.
void releaseOwnArenaTop()
{
    constexpr size_t blockSize = mmapThreshold * 3 / 4;
    constexpr size_t blockCount = trimThreshold / blockSize + 1;
    void *blocks[blockCount];
    for (void *&block : blocks)
        block = std::malloc(blockSize);
    for (void *block : blocks)
        std::free(block);
}

// The socket threads are the ones that write a flood's answers; a trim
// never starts them.
void releaseSocketThreadArenaTops()
{
    if (!tcp_connection_impl::areSocketWorkerThreadsStarted())
        return;
    for (const auto &thread : tcp_connection_impl::socketWorkerThreads()) {
        if (QAbstractEventDispatcher *dispatcher = thread->eventDispatcher())
            QMetaObject::invokeMethod(dispatcher, &releaseOwnArenaTop, Qt::QueuedConnection);
    }
}

void trimWhenQuiet(GreenTimer *timer)
{
    if (wasRequestedWhileScheduled.exchange(false)) {
        timer->start();
        return;
    }
    isTrimScheduled = false;
    malloc_trim(0);
    releaseSocketThreadArenaTops();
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
    mallopt(M_MMAP_THRESHOLD, int(mmapThreshold));
    mallopt(M_TRIM_THRESHOLD, int(trimThreshold));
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
