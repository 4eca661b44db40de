#include "impl/handlers/TextMessagesRequestHandler.h"

#include "messages/text_messages/TextMessagesResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *TextMessagesRequestHandler::handle()
{
    return new TextMessagesResponse(
            request().requestId(),
            engine()->textMessageEngine()->selectTextMessagesByTextMessageIdsForUser(
                    request().textMessageIds(), userId()));
}

} // namespace network_message_processor_impl
