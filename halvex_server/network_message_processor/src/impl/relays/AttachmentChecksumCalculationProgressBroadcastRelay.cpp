#include "impl/relays/AttachmentChecksumCalculationProgressBroadcastHandler.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/Attachment.h"

#include <QDebug>

namespace network_message_processor_impl {

void AttachmentChecksumCalculationProgressBroadcastHandler::handle(
        const MessageType &message, halvex_server_core::HalvexServer *server,
        halvex_server_core::UserSession *, tcp_connection::TcpConnection *)
{
    const persistent_data_entities::Attachment attachment
            = server->engine()->attachmentEngine()->findAttachmentByAttachmentId(
                    message.attachmentId());
    if (attachment.isNull()) {
        qCritical() << "Attachment not fount by attachmentId=" << message.attachmentId();
        return;
    }
    halvex_server_core::TcpConnectionFinder(server).ofRoomMembers(attachment.roomId()).sendToAll(
            message);
}

} // namespace network_message_processor_impl
