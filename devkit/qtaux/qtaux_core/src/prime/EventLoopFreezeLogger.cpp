#include "prime/EventLoopFreezeLogger.h"

#include "prime/Clock.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

EventLoopFreezeLogger::EventLoopFreezeLogger(QObject *parent)
    : QObject(parent)
    , m_lastTickMillis(Clock::current().monotonicMillis())
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &EventLoopFreezeLogger::onService);
    // What runs before the event loop does (a program's start-up: opening
    // and checking its files, making a key) blocks no loop: the watch
    // begins with the loop's first pass.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lastTickMillis = Clock::current().monotonicMillis();
            m_timer->start(kIntervalMillis);
        },
        Qt::QueuedConnection);
}

void EventLoopFreezeLogger::onService()
{
    const qint64 now = Clock::current().monotonicMillis();
    const qint64 delay = now - m_lastTickMillis - kIntervalMillis;
    m_lastTickMillis = now;
    if (delay > kIntervalMillis)
        qWarning() << "Freeze for" << delay << "millis in"
                   << QThread::currentThread()->objectName();
}

#include "moc_EventLoopFreezeLogger.cpp"
