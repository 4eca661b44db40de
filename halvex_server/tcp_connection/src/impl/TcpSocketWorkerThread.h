#pragma once

#include "MonitoredThread.h"

#include "impl/WorkerDeadlines.h"

#include <memory>
#include <vector>

namespace tcp_connection_impl {

// One of the threads on which the socket workers live. It starts itself and,
// when deleted, ends its event loop and waits for it. It keeps the
// deadlines of its workers, so that the lists outlive every worker that is
// deleted while the thread finishes.
// Its event loop watches the sockets through an epoll set, so that a wake
// costs in proportion to the sockets that are ready, not to all it holds.
class TcpSocketWorkerThread : public MonitoredThread
{
    Q_OBJECT

public:
    TcpSocketWorkerThread();
    ~TcpSocketWorkerThread() override;

    // For the workers on this thread, used there only.
    WorkerDeadlines *deadlines() { return &m_deadlines; }

private:
    WorkerDeadlines m_deadlines;
};

// One started thread per logical processor, made on the first call and kept
// until the process ends.
const std::vector<std::unique_ptr<TcpSocketWorkerThread>> &socketWorkerThreads();

// Whether socketWorkerThreads() has made them; asking makes none.
bool areSocketWorkerThreadsStarted();

// One of socketWorkerThreads(), chosen uniformly at random.
TcpSocketWorkerThread *randomSocketWorkerThread();

} // namespace tcp_connection_impl
