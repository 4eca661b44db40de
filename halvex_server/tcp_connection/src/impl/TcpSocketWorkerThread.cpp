#include "impl/TcpSocketWorkerThread.h"

#include "prime/StringUtil.h"

#include <QRandomGenerator>

namespace tcp_connection_impl {

TcpSocketWorkerThread::TcpSocketWorkerThread()
{
    static const QString shortName = StringUtil::shortClassNameFromFullMethodName(
            QStringLiteral("tcp_connection_impl::TcpSocketWorkerThread::TcpSocketWorkerThread"));
    setObjectName(shortName + QLatin1Char('-')
                  + QString::number(quintptr(this), 16));
    start(QThread::InheritPriority);
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    quit();
    wait();
}

const std::vector<std::unique_ptr<TcpSocketWorkerThread>> &socketWorkerThreads()
{
    static const std::vector<std::unique_ptr<TcpSocketWorkerThread>> threads = [] {
        std::vector<std::unique_ptr<TcpSocketWorkerThread>> list;
        const int count = qMax(1, QThread::idealThreadCount());
        for (int i = 0; i < count; ++i)
            list.push_back(std::make_unique<TcpSocketWorkerThread>());
        return list;
    }();
    return threads;
}

TcpSocketWorkerThread *randomSocketWorkerThread()
{
    const auto &threads = socketWorkerThreads();
    // bounded() draws without modulo bias.
    return threads.at(QRandomGenerator::global()->bounded(quint32(threads.size()))).get();
}

} // namespace tcp_connection_impl
