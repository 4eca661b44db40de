/*
 * Answers a last-modified query by passing the request's room and id range to the text-message
 * engine, then echoing both back beside the map the engine returns.
 */
#include "impl/handlers/TextMessageIdToLastModifiedRequestHandler.h"

#include "messages/text_messages/TextMessageIdToLastModifiedResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageIdToLastModifiedRequestHandler::handle()
{
    return new TextMessageIdToLastModifiedResponse(
            request().requestId(), request().roomId(), request().textMessageIdRange(),
            engine()->textMessageEngine()->textMessageIdToLastModifiedMap(
                    request().roomId(), request().textMessageIdRange()));
}

} // namespace network_message_processor_impl
