#include "impl/TcpSocketWorkerThread.h"

#include "impl/TcpSocketWorker.h"

#include "event_dispatcher/EpollEventDispatcher.h"
#include "prime/StringUtil.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <atomic>

namespace tcp_connection_impl {

TcpSocketWorkerThread::TcpSocketWorkerThread()
{
    static const QString shortName = StringUtil::shortClassNameFromFullMethodName(
            QStringLiteral("tcp_connection_impl::TcpSocketWorkerThread::TcpSocketWorkerThread"));
    setObjectName(shortName + QLatin1Char('-')
                  + QString::number(quintptr(this), 16));
    // A worker holds a thousand or more sockets, and Qt's own dispatcher
    // polls every one of them on each wake. Without an epoll set (out of
    // descriptors) the thread keeps Qt's.
    if (EpollEventDispatcher *dispatcher = EpollEventDispatcher::create())
        setEventDispatcher(dispatcher);
    start(QThread::InheritPriority);
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    quit();
    wait();
}

namespace {

std::atomic<bool> areThreadsStarted {false};

std::vector<std::unique_ptr<TcpSocketWorkerThread>> startThreads()
{
    std::vector<std::unique_ptr<TcpSocketWorkerThread>> list;
    const int count = qMax(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_unique<TcpSocketWorkerThread>());
    return list;
}

void stopThreads();

const std::vector<std::unique_ptr<TcpSocketWorkerThread>> &threadList()
{
    static const std::vector<std::unique_ptr<TcpSocketWorkerThread>> threads = [] {
        // The threads end with the application object, while the statics
        // that their last steps use (timer contexts, the logger) still exist.
        qAddPostRoutine(stopThreads);
        std::vector<std::unique_ptr<TcpSocketWorkerThread>> started = startThreads();
        areThreadsStarted = true;
        return started;
    }();
    return threads;
}

void stopThreads()
{
    for (const auto &thread : threadList()) {
        thread->quit();
        thread->wait();
    }
}

} // namespace

const std::vector<std::unique_ptr<TcpSocketWorkerThread>> &socketWorkerThreads()
{
    return threadList();
}

bool areSocketWorkerThreadsStarted()
{
    return areThreadsStarted;
}

TcpSocketWorkerThread *randomSocketWorkerThread()
{
    const auto &threads = socketWorkerThreads();
    // bounded() draws without modulo bias.
    return threads.at(QRandomGenerator::global()->bounded(quint32(threads.size()))).get();
}

} // namespace tcp_connection_impl

#include "moc_TcpSocketWorkerThread.cpp"
