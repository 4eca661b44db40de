/*
 * Selects up to the requested number of messages beside a boundary, in a room or in one
 * discussion, then trims them and their attachments to what one frame holds.
 */
#include "impl/handlers/TextMessagesInRoomRequestHandler.h"

#include "impl/handlers/TextMessagesWithAttachments.h"

#include "messages/text_messages/TextMessagesInRoomResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *TextMessagesInRoomRequestHandler::handle()
{
    engine::TextMessageEngine *textMessages = engine()->textMessageEngine();
    const TextMessagesInRoomRequest &r = request();
    // Only Forward reads after the boundary; every other direction reads before it.
    const persistent_data_entities::TextMessageSet selected
            = r.direction() == TextMessagesInRoomDirection::Forward
            ? textMessages->selectNextTextMessagesInRoom(r.roomId(), r.parentTextMessageId(),
                                                         r.boundaryTextMessageId(),
                                                         r.maxTextMessagesLimit())
            : textMessages->selectPreviousTextMessagesInRoom(r.roomId(), r.parentTextMessageId(),
                                                             r.boundaryTextMessageId(),
                                                             r.maxTextMessagesLimit());
    // The limit bounds what the engine reads and the frame budget bounds what is sent. A limit of
    // 100 may still return fewer when the messages and files are large, and the client continues
    // from the last one returned.
    const TextMessagesWithAttachments found
            = TextMessagesWithAttachments::collect(selected, engine()->attachmentEngine());
    return new TextMessagesInRoomResponse(r.requestId(), r.roomId(), found.textMessages,
                                          found.attachments);
}

} // namespace network_message_processor_impl
