#pragma once

#include <QString>

namespace client_server_protocol {
class ResponseError;
}

namespace engine {
class Engine;
}

namespace persistent_data_entities {
class TextMessage;
}

namespace network_message_processor_impl {

// The answers shared by the handlers that change a stored message.
class TextMessageEditing
{
public:
    static client_server_protocol::ResponseError notFoundError(qint64 textMessageId);
    // Hands the edited message to the engine; an error when the engine did
    // not store it (its author or room has gone meanwhile).
    static client_server_protocol::ResponseError
    store(engine::Engine *engine, const persistent_data_entities::TextMessage &edited);
};

} // namespace network_message_processor_impl
