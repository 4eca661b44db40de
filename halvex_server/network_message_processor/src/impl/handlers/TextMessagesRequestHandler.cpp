#include "impl/handlers/TextMessagesRequestHandler.h"

#include "impl/handlers/TextMessagesWithAttachments.h"

#include "messages/text_messages/TextMessagesResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *TextMessagesRequestHandler::handle()
{
    // As many as fit into one frame; the client asks again for the others.
    return new TextMessagesResponse(
            request().requestId(),
            TextMessagesWithAttachments::collect(
                    engine()->textMessageEngine()->selectTextMessagesByTextMessageIdsForUser(
                            request().textMessageIds(), userId()),
                    nullptr)
                    .textMessages);
}

} // namespace network_message_processor_impl
