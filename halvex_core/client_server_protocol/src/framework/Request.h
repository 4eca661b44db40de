#pragma once

#include "framework/NetworkMessage.h"

namespace client_server_protocol {

// A message that a client sends and one response answers, under the same id.
class Request : public NetworkMessage
{
public:
    bool isRequest() const override { return true; }
    int requestId() const { return m_requestId; }

    // Ids for the requests that the server builds itself: 1, 2, ... from one
    // process-wide counter, wrapping after the largest int.
    static int nextRequestId();

protected:
    explicit Request(NetworkMessageType type); // the null request
    Request(NetworkMessageType type, int requestId);
    Request(const Request &) = default;
    Request &operator=(const Request &) = default;

private:
    int m_requestId;
};

} // namespace client_server_protocol
