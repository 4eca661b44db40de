#include "impl/WorkerDeadlines.h"

#include "impl/TcpSocketWorker.h"

namespace tcp_connection_impl {

WorkerDeadlines::WorkerDeadlines()
    : ping(&TcpSocketWorker::onPingTimeout)
    , login(&TcpSocketWorker::onLoginTimeout)
    , registration(&TcpSocketWorker::onSelfRegistrationTimeout)
    , writeStall(&TcpSocketWorker::onWriteStall)
{
}

} // namespace tcp_connection_impl
