#include "impl/JsonEntityWriters.h"
#include "impl/ProtocolJsonRequestHandler.h"
#include "impl/WebApiJsonHandlers.h"

#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/TextMessagesInRoomRequest.h"
#include "messages/text_messages/TextMessagesInRoomResponse.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentSet.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageSet.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace http_request_processor_impl {

using namespace client_server_protocol;

namespace {

// A query number as toLongLong reads it (0 for what is no number); -1 and
// absence both give the default.
qint64 queryNumber(const HttpNameValuePairs &query, const QString &name, qint64 absent)
{
    const HttpNameValuePair item = query.find(name);
    if (item.isNull())
        return absent;
    const qint64 value = item.value().toLongLong();
    return value == -1 ? absent : value;
}

// A limit beyond 32 bits is 0: an empty page, not a wrapped number. Request
// processing cuts every page to its own maximum.
qint32 pageLimit(const HttpNameValuePairs &query)
{
    const qint64 limit
        = queryNumber(query, QStringLiteral("limit"), std::numeric_limits<qint32>::max());
    const bool fits = limit >= std::numeric_limits<qint32>::min()
        && limit <= std::numeric_limits<qint32>::max();
    return fits ? qint32(limit) : 0;
}

// The Web API's directions run opposite to the protocol's names: its
// "backward" (the default) pages from the cursor towards newer messages,
// which the protocol calls Forward, and starts before the oldest message;
// "forward" pages towards older ones and starts after the newest. So a
// query without direction and cursor reads a room from its beginning.
std::unique_ptr<Request> textMessagesRequest(const JsonRequestHandler &handler)
{
    qint64 roomId = 0;
    if (!handler.idFromPath(&roomId))
        return nullptr;
    const HttpNameValuePairs &query = handler.context()->request()->queryItems();
    const HttpNameValuePair direction = query.find(QStringLiteral("direction"));
    const bool isWebBackward = direction.isNull() || direction.value() == QLatin1String("backward")
        || direction.value() == QLatin1String("back");
    const qint64 boundary = queryNumber(query, QStringLiteral("cursor"),
                                        isWebBackward ? 0 : std::numeric_limits<qint64>::max());
    return std::make_unique<TextMessagesInRoomRequest>(
        0, roomId, queryNumber(query, QStringLiteral("parent"), 0), boundary, pageLimit(query),
        isWebBackward ? TextMessagesInRoomDirection::Forward
                      : TextMessagesInRoomDirection::Backward);
}

// Each message with its own attachments, in the response's order.
QJsonObject textMessagesJson(const JsonRequestHandler &, const TextMessagesInRoomResponse &response)
{
    QHash<qint64, QJsonArray> attachmentsByMessageId;
    for (const persistent_data_entities::Attachment &attachment : response.attachments())
        attachmentsByMessageId[attachment.textMessageId()].append(attachmentToJson(attachment));
    QJsonArray messages;
    for (const persistent_data_entities::TextMessage &message : response.textMessages()) {
        if (message.isNull())
            continue;
        QJsonObject object = textMessageToJson(message);
        object.insert(QStringLiteral("attachments"),
                      attachmentsByMessageId.value(message.textMessageId()));
        messages.append(object);
    }
    return {{QStringLiteral("roomId"), response.roomId()}, {QStringLiteral("messages"), messages}};
}

// Always a plain-text message in the room's main thread.
std::unique_ptr<Request> createTextMessageRequest(const JsonRequestHandler &handler)
{
    qint64 roomId = 0;
    if (!handler.idFromPath(&roomId))
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(handler.context()->request()->body());
    if (document.isNull())
        return nullptr;
    return std::make_unique<CreateTextMessageRequest>(
        0, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
        document.object().value(QLatin1String("content")).toString(), QByteArray());
}

using GetTextMessagesJsonRequestHandler
    = ProtocolJsonRequestHandler<TextMessagesInRoomResponse, textMessagesRequest, textMessagesJson>;
using PostTextMessageJsonRequestHandler
    = ProtocolJsonRequestHandler<CreateTextMessageResponse, createTextMessageRequest>;

} // namespace

JsonRequestHandler *createGetTextMessagesJsonRequestHandler()
{
    return new GetTextMessagesJsonRequestHandler;
}

JsonRequestHandler *createPostTextMessageJsonRequestHandler()
{
    return new PostTextMessageJsonRequestHandler;
}

} // namespace http_request_processor_impl
