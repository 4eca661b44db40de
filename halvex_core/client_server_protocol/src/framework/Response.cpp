/*
 * Builds null and filled responses and makes error responses through the message registry. For a
 * given type, the registry holds a function that builds the typed response from a request id and
 * an error.
 */
#include "framework/Response.h"

#include "framework/MessageRegistry.h"
#include "framework/Request.h"

namespace client_server_protocol {

Response::Response(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

Response::Response(NetworkMessageType type, int requestId, const ResponseError &error)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
    , m_error(error)
{
}

QSharedPointer<Response> Response::createErrorResponse(const Request &request,
                                                       const ResponseError &error)
{
    // The lookup is by the request's type. The built response carries the request's id, so it
    // answers that very request.
    const MessageRegistry::ErrorResponseFunction create
            = MessageRegistry::instance().errorResponseFunction(request.type());
    return create ? create(request.requestId(), error) : QSharedPointer<Response>();
}

QSharedPointer<Response> Response::createErrorResponse(const Response &answer,
                                                       const ResponseError &error)
{
    // This lookup is by the answer's own type through errorFormFunction. It gives null where the
    // registry has no function for that type.
    const MessageRegistry::ErrorResponseFunction create
            = MessageRegistry::instance().errorFormFunction(answer.type());
    return create ? create(answer.requestId(), error) : QSharedPointer<Response>();
}

} // namespace client_server_protocol
