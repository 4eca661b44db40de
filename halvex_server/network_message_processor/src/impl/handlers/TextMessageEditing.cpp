/*
 * Builds the two answers that the message-editing handlers share: the not-found error, and the
 * store step that writes an edited message through the text-message engine and then confirms it by
 * reading it back.
 */
#include "impl/handlers/TextMessageEditing.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"
#include "framework/ResponseError.h"

#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using client_server_protocol::ResponseError;

ResponseError TextMessageEditing::notFoundError(qint64 textMessageId)
{
    return ResponseError(QStringLiteral("TextMessage not found by textMessageId=")
                         + QString::number(textMessageId) + QLatin1Char('.'));
}

ResponseError TextMessageEditing::store(engine::Engine *engine,
                                        const persistent_data_entities::TextMessage &edited)
{
    engine::TextMessageEngine *textMessages = engine->textMessageEngine();
    textMessages->updateTextMessage(edited);
    // Reading the message back and comparing it with what was handed over is the only check, and
    // any difference counts as a failed update.
    if (textMessages->findTextMessageByTextMessageId(edited.textMessageId()) != edited)
        return ResponseError(QStringLiteral("The text message could not be updated: textMessageId=")
                             + QString::number(edited.textMessageId()) + QLatin1Char('.'));
    return ResponseError();
}

} // namespace network_message_processor_impl
