/*
 * Both helpers nest a local QEventLoop that quits on a timer. waitUntil also polls the condition
 * every 2 ms and checks it once more after the loop ends.
 */
#include "test_support/WaitUntil.h"

#include <QEventLoop>
#include <QTimer>

namespace test_support {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(2);
    // A condition that already holds returns at once, without entering the loop.
    if (!condition())
        loop.exec();
    // Checked again here, so a condition that became true just as time ran out still counts as
    // met.
    return condition();
}

void runEventLoopFor(int millis)
{
    QEventLoop loop;
    QTimer::singleShot(millis, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace test_support
