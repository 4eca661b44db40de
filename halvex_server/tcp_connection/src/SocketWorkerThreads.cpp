/*
 * Gives other modules the implementation's random pick of a socket worker thread.
 */
#include "SocketWorkerThreads.h"

#include "impl/TcpSocketWorkerThread.h"

namespace tcp_connection {

QThread *anySocketWorkerThread()
{
    return tcp_connection_impl::randomSocketWorkerThread();
}

} // namespace tcp_connection
