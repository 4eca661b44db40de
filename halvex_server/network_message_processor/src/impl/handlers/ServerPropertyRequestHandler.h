#pragma once

#include "RequestHandler.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "framework/ResponseError.h"

#include <type_traits>

namespace network_message_processor_impl {

// How a setting that holds a secret crosses the wire: shown(stored) is what
// administrators read, without the secret; kept(sent, stored) is what a
// write stores, the stored secret where the sent one is empty (a client
// that writes back what it read). Settings without secrets go as they are.
template<typename Value>
struct PlainSetting
{
    static Value shown(const Value &stored) { return stored; }
    static Value kept(const Value &sent, const Value &) { return sent; }
};

// Answers with a setting as the property engine gives it (the stored value,
// or the built-in default when it was never stored), as Setting shows it.
template<typename Request, typename Response, auto read,
         typename Setting = PlainSetting<std::invoke_result_t<decltype(read), engine::ServerPropertyEngine *>>>
class ServerPropertyReadRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        return new Response(this->request().requestId(),
                            Setting::shown((this->engine()->serverPropertyEngine()->*read)()));
    }
};

// Stores a setting as sent, with what Setting keeps of the stored one; the
// property engine announces it only when it differs from the stored one.
// Never refuses.
template<typename Request, typename Response, auto write, auto sentValue, auto read = nullptr,
         typename Setting = PlainSetting<std::remove_cvref_t<std::invoke_result_t<decltype(sentValue), const Request &>>>>
class ServerPropertyWriteRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        engine::ServerPropertyEngine *properties = this->engine()->serverPropertyEngine();
        const auto &sent = (this->request().*sentValue)();
        if constexpr (std::is_null_pointer_v<decltype(read)>)
            (properties->*write)(sent);
        else
            (properties->*write)(Setting::kept(sent, (properties->*read)()));
        return new Response(this->request().requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
