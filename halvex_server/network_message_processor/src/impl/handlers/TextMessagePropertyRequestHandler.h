#pragma once

#include "RequestHandler.h"

#include "framework/ResponseError.h"

#include <functional>

namespace engine {
class Engine;
}

namespace persistent_data_entities {
class TextMessage;
class TextMessageProperties;
} // namespace persistent_data_entities

namespace network_message_processor_impl {

// Changes one property of a stored message with change(message, requester)
// and stores it as touched by the requester; the error of a message that is
// not there, which names its id without a full stop.
client_server_protocol::ResponseError
changeTextMessageProperty(engine::Engine *engine, qint64 textMessageId, qint64 requesterUserId,
                          const std::function<void(persistent_data_entities::TextMessage &)> &change);

// The message with other properties, everything else kept.
persistent_data_entities::TextMessage
withProperties(const persistent_data_entities::TextMessage &message,
               const persistent_data_entities::TextMessageProperties &properties);

// A handler whose request names a message and one value that
// apply(message, request, requester) puts into it.
template<typename Request, typename Response,
         void (*apply)(persistent_data_entities::TextMessage &message, const Request &request,
                       qint64 requesterUserId)>
class TextMessagePropertyRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        const Request &request = this->request();
        const qint64 requesterUserId = this->userId();
        return new Response(request.requestId(),
                            changeTextMessageProperty(this->engine(), request.textMessageId(), requesterUserId,
                                                      [&](persistent_data_entities::TextMessage &message) {
                                                          apply(message, request, requesterUserId);
                                                      }));
    }
};

} // namespace network_message_processor_impl
