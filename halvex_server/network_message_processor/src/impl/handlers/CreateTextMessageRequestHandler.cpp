/*
 * Passes the request fields to the text message engine, with the properties decoded from their
 * byte form. It then checks that a message with the returned id exists before answering with that
 * id.
 */
#include "impl/handlers/CreateTextMessageRequestHandler.h"

#include "messages/text_messages/CreateTextMessageResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::TextMessageProperties;

Response *CreateTextMessageRequestHandler::handle()
{
    engine::TextMessageEngine *textMessages = engine()->textMessageEngine();
    const qint64 textMessageId = textMessages->createNewTextMessage(
            userId(), request().roomId(), request().parentTextMessageId(),
            request().textMessageType(), request().textMarkupType(), request().text(),
            TextMessageProperties::fromByteArray(request().properties()));
    // The returned id alone does not show that the message was stored, so the message is looked
    // up. A null result becomes an error answer.
    if (textMessages->findTextMessageByTextMessageId(textMessageId).isNull())
        return new CreateTextMessageResponse(
                request().requestId(),
                ResponseError(QStringLiteral("The text message could not be created.")));
    return new CreateTextMessageResponse(request().requestId(), textMessageId);
}

} // namespace network_message_processor_impl
