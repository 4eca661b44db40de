/*
 * Binds each deadline list to the TcpSocketWorker method called when its deadlines pass.
 */
#include "impl/WorkerDeadlines.h"

#include "impl/TcpSocketWorker.h"

namespace tcp_connection_impl {

WorkerDeadlines::WorkerDeadlines()
    : ping(&TcpSocketWorker::onPingTimeout)
    , writeStall(&TcpSocketWorker::onWriteStall)
{
}

} // namespace tcp_connection_impl
