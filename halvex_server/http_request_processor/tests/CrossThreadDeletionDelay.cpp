/*
 * Replaces QObject::deleteLater for this test executable. While a delay is set, a call from a
 * thread other than the object's own is counted and sleeps first. Every call then goes on to the
 * next definition that dlsym finds. The object and the override share only two atomics: the
 * constructor zeroes the count and sets the delay, and the destructor clears the delay.
 */
#include "CrossThreadDeletionDelay.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {

std::atomic<int> s_delayMillis {0};
std::atomic<int> s_delayedCount {0};

using DeleteLater = void (*)(QObject *);

// Qt's own definition, the next one after this executable's.
DeleteLater qtDeleteLater()
{
    // Looked up once, on the first call; aborting is the only way out, since no other path can
    // delete.
    static const DeleteLater function = [] {
        void *symbol = dlsym(RTLD_NEXT, "_ZN7QObject11deleteLaterEv");
        if (!symbol) {
            std::fprintf(stderr, "QObject::deleteLater of Qt not found: %s\n", dlerror());
            std::abort();
        }
        return reinterpret_cast<DeleteLater>(symbol);
    }();
    return function;
}

} // namespace

CrossThreadDeletionDelay::CrossThreadDeletionDelay(int delayMillis)
{
    s_delayedCount = 0;
    s_delayMillis = delayMillis;
}

CrossThreadDeletionDelay::~CrossThreadDeletionDelay()
{
    s_delayMillis = 0;
}

int CrossThreadDeletionDelay::delayedCount() const
{
    return s_delayedCount;
}

void QObject::deleteLater()
{
    const int delayMillis = s_delayMillis;
    // A zero delay and same-thread calls go straight to Qt's definition, uncounted.
    if (delayMillis > 0 && thread() != QThread::currentThread()) {
        ++s_delayedCount;
        QThread::msleep(ulong(delayMillis));
    }
    qtDeleteLater()(this);
}
