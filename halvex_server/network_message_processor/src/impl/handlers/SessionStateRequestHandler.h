#pragma once

#include "RequestHandler.h"

#include "framework/ResponseError.h"

namespace halvex_server_core {
class UserSession;
}

namespace network_message_processor_impl {

// A value that the client reports about its own session, handed to the
// session (or the part of the server that keeps it per session) by
// applyToSession. A session that has gone meanwhile drops the value; the
// answer is always NoError.
template<typename Request, typename Response,
         void (*applyToSession)(const Request &request, halvex_server_core::UserSession *session)>
class SessionStateRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        if (halvex_server_core::UserSession *session = this->userSession())
            applyToSession(this->request(), session);
        return new Response(this->request().requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
