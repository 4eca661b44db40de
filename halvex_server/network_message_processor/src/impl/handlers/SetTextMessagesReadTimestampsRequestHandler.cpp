/*
 * Stores, per message, when the requester read it, and always answers without an error. Times come
 * from the request in the same order as the message ids. If no times are sent, every message
 * counts as read now. Each given time is clamped between earliestReadUtcMillis and the current
 * time before the whole map goes to the text message engine in one call.
 */
#include "impl/handlers/SetTextMessagesReadTimestampsRequestHandler.h"

#include "messages/text_messages/SetTextMessagesReadTimestampsResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "prime/Clock.h"

#include <QMap>

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *SetTextMessagesReadTimestampsRequestHandler::handle()
{
    // The response is built first and returned on every path, including the early one, so the
    // request never fails.
    auto *response = new SetTextMessagesReadTimestampsResponse(request().requestId(), ResponseError());
    const qint64 now = Clock::current().utcMillis();
    const QList<qint64> textMessageIds = request().textMessageIds();
    const QList<qint64> readTimestamps = request().readTimestamps();
    // When the two lists differ in length, nothing is stored and the answer still carries no
    // error. For example, three ids with two times give this result.
    if (!readTimestamps.isEmpty() && readTimestamps.size() != textMessageIds.size())
        return response;
    QMap<qint64, qint64> readTimestampsByTextMessageId;
    for (qsizetype i = 0; i < textMessageIds.size(); ++i) {
        // A time later than now becomes now, and a time before earliestReadUtcMillis is raised to
        // it.
        const qint64 readUtcMillis = readTimestamps.isEmpty()
                ? now
                : qMax(qMin(readTimestamps.at(i), now), earliestReadUtcMillis);
        // If an id appears twice, the later entry's time replaces the earlier one in the map.
        readTimestampsByTextMessageId.insert(textMessageIds.at(i), readUtcMillis);
    }
    engine()->textMessageEngine()->setTextMessageReadTimestamps(userId(),
                                                                readTimestampsByTextMessageId);
    return response;
}

} // namespace network_message_processor_impl
