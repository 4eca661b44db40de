/*
 * Returns a room's latest text messages after a given message id, up to the requested limit, along
 * with their attachments. The attachments are collected from the attachment engine in a single
 * pass over the selected messages.
 */
#include "impl/handlers/LatestTextMessagesInRoomRequestHandler.h"

#include "impl/handlers/TextMessagesWithAttachments.h"

#include "messages/text_messages/LatestTextMessagesInRoomResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *LatestTextMessagesInRoomRequestHandler::handle()
{
    const TextMessagesWithAttachments found = TextMessagesWithAttachments::collect(
            engine()->textMessageEngine()->selectLatestTextMessagesInRoom(
                    request().roomId(), request().greaterThanTextMessageId(),
                    request().maxTextMessagesLimit()),
            engine()->attachmentEngine());
    // The room id is sent back with the messages, which lets the client place the reply.
    return new LatestTextMessagesInRoomResponse(request().requestId(), request().roomId(),
                                                found.textMessages, found.attachments);
}

} // namespace network_message_processor_impl
