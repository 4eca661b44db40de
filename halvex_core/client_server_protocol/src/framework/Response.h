#pragma once

#include "framework/NetworkMessage.h"
#include "framework/ResponseError.h"

#include <QSharedPointer>

namespace client_server_protocol {

class Request;

// The answer to one request: its id and the error that says whether it worked.
class Response : public NetworkMessage
{
public:
    bool isResponse() const override { return true; }
    int requestId() const { return m_requestId; }
    ResponseError error() const { return m_error; }

    // The typed answer that refuses the request with the error, or null for
    // a request type that has none.
    static QSharedPointer<Response> createErrorResponse(const Request &request,
                                                        const ResponseError &error);
    // The same refusal made from an answer of the request instead: its type
    // and request id with the error, none of its content. Null for a response
    // type that is no request's error response.
    static QSharedPointer<Response> createErrorResponse(const Response &answer,
                                                        const ResponseError &error);

protected:
    explicit Response(NetworkMessageType type); // the null response
    Response(NetworkMessageType type, int requestId, const ResponseError &error);
    Response(const Response &) = default;
    Response &operator=(const Response &) = default;

private:
    int m_requestId;
    ResponseError m_error;
};

} // namespace client_server_protocol
