/*
 * Deletes a text message by id and checks afterwards that the engine no longer finds it, answering
 * with an error in either failing case.
 */
#include "impl/handlers/DeleteTextMessageRequestHandler.h"

#include "impl/handlers/TextMessageEditing.h"

#include "messages/text_messages/DeleteTextMessageResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// A message that was not there, or is still there, is not reported deleted.
Response *DeleteTextMessageRequestHandler::handle()
{
    engine::TextMessageEngine *textMessages = engine()->textMessageEngine();
    const qint64 textMessageId = request().textMessageId();
    if (textMessages->findTextMessageByTextMessageId(textMessageId).isNull())
        return new DeleteTextMessageResponse(request().requestId(),
                                             TextMessageEditing::notFoundError(textMessageId));
    // The outcome of deleteTextMessage is judged by the lookup that follows, not by a return
    // value.
    textMessages->deleteTextMessage(textMessageId);
    // The second lookup confirms the delete; for id 42, a message still found gives "The text
    // message could not be deleted: textMessageId=42."
    if (!textMessages->findTextMessageByTextMessageId(textMessageId).isNull())
        return new DeleteTextMessageResponse(
                request().requestId(),
                ResponseError(QStringLiteral("The text message could not be deleted: textMessageId=")
                              + QString::number(textMessageId) + QLatin1Char('.')));
    return new DeleteTextMessageResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
