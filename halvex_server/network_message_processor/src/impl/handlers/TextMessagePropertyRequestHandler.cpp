/*
 * Implements the read, change and write of one stored message that the property handlers share,
 * and the rebuild that swaps a message's properties.
 */
#include "impl/handlers/TextMessagePropertyRequestHandler.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using persistent_data_entities::TextMessage;

client_server_protocol::ResponseError
changeTextMessageProperty(engine::Engine *engine, qint64 textMessageId, qint64 requesterUserId,
                          const std::function<void(TextMessage &)> &change)
{
    engine::TextMessageEngine *textMessages = engine->textMessageEngine();
    TextMessage message = textMessages->findTextMessageByTextMessageId(textMessageId);
    // A missing message ends the request before change runs, so nothing is written.
    if (message.isNull())
        return client_server_protocol::ResponseError(QStringLiteral("TextMessage not found by textMessageId=")
                                                     + QString::number(textMessageId));
    change(message);
    // The read mark for the requester comes after change, whose setters rebuild the message, so
    // the mark lands on the final copy.
    message.setReadTimestampNow(requesterUserId);
    // The write is not read back: NoError is returned once updateTextMessage has been called.
    textMessages->updateTextMessage(message);
    return client_server_protocol::ResponseError();
}

TextMessage withProperties(const TextMessage &message,
                           const persistent_data_entities::TextMessageProperties &properties)
{
    // Every field but the properties is copied from the original, both timestamps included, so the
    // rebuild by itself does not advance lastModifiedUtcMillis.
    return TextMessage(message.textMessageId(), message.userId(), message.roomId(),
                       message.parentTextMessageId(), message.textMessageType(), message.textMarkupType(),
                       message.text(), properties, message.createdUtcMillis(),
                       message.lastModifiedUtcMillis());
}

} // namespace network_message_processor_impl
