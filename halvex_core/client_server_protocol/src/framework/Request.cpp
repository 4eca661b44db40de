#include "framework/Request.h"

#include <atomic>

namespace client_server_protocol {

namespace {
std::atomic<int> requestIdCounter{1};
}

Request::Request(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

Request::Request(NetworkMessageType type, int requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

int Request::nextRequestId()
{
    // Atomic integer arithmetic wraps in two's complement, so the id after
    // the largest int is the smallest one.
    return requestIdCounter.fetch_add(1);
}

} // namespace client_server_protocol
