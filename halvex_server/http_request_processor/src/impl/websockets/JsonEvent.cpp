/*
 * Builds WebSocket event frames: textMessagesCreatedEvent wraps messages in a JsonEvent, and
 * makeJsonEvent turns any JsonEvent into the text of one frame.
 */
#include "impl/websockets/JsonEvent.h"

#include "impl/JsonEntityWriters.h"

#include "text_messages/TextMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace http_request_processor_impl {

JsonEvent textMessagesCreatedEvent(const QList<persistent_data_entities::TextMessage> &textMessages)
{
    // The messages keep the order of the given list; an empty list gives an empty array.
    QJsonArray messages;
    for (const persistent_data_entities::TextMessage &textMessage : textMessages)
        messages.append(textMessageToJson(textMessage));
    return {JsonEventType::TextMessagesCreated, {{QStringLiteral("messages"), messages}}};
}

QString makeJsonEvent(const JsonEvent &event)
{
    const QJsonObject frame {{QStringLiteral("type"), event.type.name()},
                             {QStringLiteral("data"), event.data}};
    // The JSON comes out as UTF-8 bytes and is decoded back into the text a frame is sent as.
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Indented));
}

} // namespace http_request_processor_impl
