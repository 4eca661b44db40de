#pragma once

#include "impl/websockets/JsonEventType.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace persistent_data_entities {
class TextMessage;
}

namespace http_request_processor_impl {

// One event for the WebSocket clients, ready to be written.
struct JsonEvent
{
    JsonEventType type;
    QJsonObject data;
};

// TextMessagesCreated with {"messages": [...]}: each message as the Web API
// writes it elsewhere, its "attachments" empty.
JsonEvent
textMessagesCreatedEvent(const QList<persistent_data_entities::TextMessage> &textMessages);

// The text of one frame: {"data": ..., "type": name} in the indented JSON
// format, members in ascending key order, ending in a line feed.
QString makeJsonEvent(const JsonEvent &event);

} // namespace http_request_processor_impl
