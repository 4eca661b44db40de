/*
 * Looks up the attachment named in the progress broadcast to learn its room. It then forwards the
 * unchanged message to every connection of that room's members.
 */
#include "impl/relays/Relays.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/Attachment.h"

#include <QDebug>

namespace network_message_processor_impl {

void relay(const client_server_protocol::AttachmentChecksumCalculationProgressBroadcast &message,
           const RelayContext &from)
{
    const persistent_data_entities::Attachment attachment
        = from.server->engine()->attachmentEngine()->findAttachmentByAttachmentId(
            message.attachmentId());
    // An unknown attachment id is logged and the message dropped. The sender gets no error back.
    if (attachment.isNull()) {
        qCritical() << "Attachment not fount by attachmentId=" << message.attachmentId();
        return;
    }
    // The sender's connections are not removed, so the sender receives its own progress too.
    halvex_server_core::TcpConnectionFinder(from.server)
        .ofRoomMembers(attachment.roomId())
        .sendToAll(message);
}

} // namespace network_message_processor_impl
