#include "impl/handlers/ClearChatHistoryRequestHandler.h"

#include "HalvexServer.h"

#include "messages/text_messages/ClearChatHistoryResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"

#include <QTimer>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// The answer goes out before the deletion and its events.
constexpr int clearingDelayMillis = 100;

} // namespace

client_server_protocol::Response *ClearChatHistoryRequestHandler::handle()
{
    const TimeRange range = request().toLocalTimeTopLevelTextMessageCreatedTimeRange();
    // Without a usable range nothing would be deleted; that is no success.
    if (range.isNull())
        return new ClearChatHistoryResponse(
                request().requestId(),
                ResponseError(QStringLiteral("No usable time range to clear the chat history of roomId=")
                              + QString::number(request().roomId()) + QLatin1Char('.')));
    halvex_server_core::HalvexServer *halvexServer = server();
    const qint64 roomId = request().roomId();
    QTimer::singleShot(clearingDelayMillis, halvexServer, [halvexServer, roomId, range] {
        halvexServer->engine()->roomEngine()->clearChatHistory(roomId, range);
    });
    return new ClearChatHistoryResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
