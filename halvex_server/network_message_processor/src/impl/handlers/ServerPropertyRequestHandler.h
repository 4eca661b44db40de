#pragma once

#include "RequestHandler.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "framework/ResponseError.h"

namespace network_message_processor_impl {

// Answers with a setting as the property engine gives it: the stored value,
// or the built-in default when it was never stored.
template<typename Request, typename Response, auto read>
class ServerPropertyReadRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        return new Response(this->request().requestId(),
                            (this->engine()->serverPropertyEngine()->*read)());
    }
};

// Stores a setting exactly as sent; the property engine announces it only
// when it differs from the stored one. Never refuses.
template<typename Request, typename Response, auto write, auto sentValue>
class ServerPropertyWriteRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        (this->engine()->serverPropertyEngine()->*write)((this->request().*sentValue)());
        return new Response(this->request().requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
