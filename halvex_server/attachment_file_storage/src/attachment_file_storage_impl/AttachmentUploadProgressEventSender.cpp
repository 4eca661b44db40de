/*
 * Throttles upload progress events for each attachment. AttachmentFile calls in after every chunk
 * it writes. One sender per server is looked up or created as a child of the server object. The
 * last send time of every attachment sits in one shared hash, which non-final chunks prune as they
 * pass and final chunks clear for their own id.
 */
#include "attachment_file_storage_impl/AttachmentUploadProgressEventSender.h"

#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage_impl/ServerChild.h"

#include "messages/attachments/AttachmentUploadProgressEvent.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

#include "prime/Clock.h"

#include <QDebug>

using attachment_file_storage::AttachmentFileServer;
using namespace persistent_data_entities;

namespace attachment_file_storage_impl {

AttachmentUploadProgressEventSender::AttachmentUploadProgressEventSender(
    AttachmentFileServer *server)
    : QObject(server->serverObject())
    , m_server(server)
{
}

AttachmentUploadProgressEventSender *
AttachmentUploadProgressEventSender::instance(AttachmentFileServer *server)
{
    return findOrCreateServerChild<AttachmentUploadProgressEventSender>(
        server, "attachment_file_storage_impl::AttachmentUploadProgressEventSender::instance",
        [server] { return new AttachmentUploadProgressEventSender(server); });
}

void AttachmentUploadProgressEventSender::onAttachmentChunkAppended(qint64 attachmentId,
                                                                    qint64 numberOfUploadedBytes)
{
    const Attachment attachment
        = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    // A count above the declared size is logged and nothing is sent.
    if (attachment.fileSize() < numberOfUploadedBytes) {
        qCritical() << "attachment.fileSize() < numberOfUploadedBytes";
        return;
    }
    // The final chunk always sends, and its entry is removed so that the throttle for this id
    // starts fresh.
    if (attachment.fileSize() == numberOfUploadedBytes) {
        sendAttachmentUploadProgressEvent(attachment, numberOfUploadedBytes);
        m_lastEventUtcMillisByAttachmentId.remove(attachmentId);
        return;
    }
    const qint64 now = Clock::current().utcMillis();
    // With a throttle of 500: a chunk at t=0 sends and stores 0. One at 300 is throttled and keeps
    // the entry. One at 600 is throttled, then prunes entries before 100, which drops 0. The next
    // one, at 700, sends.
    if (!m_lastEventUtcMillisByAttachmentId.contains(attachmentId)) {
        m_lastEventUtcMillisByAttachmentId.insert(attachmentId, now);
        sendAttachmentUploadProgressEvent(attachment, numberOfUploadedBytes);
    }
    // The prune covers every attachment, so entries of stalled uploads go too.
    forgetEventsBefore(now - throttleMillis);
}

// An entry is dropped only after the check of the chunk that finds it old,
// so the chunk after that one sends.
void AttachmentUploadProgressEventSender::forgetEventsBefore(qint64 utcMillis)
{
    m_lastEventUtcMillisByAttachmentId.removeIf(
        [utcMillis](auto it) { return it.value() < utcMillis; });
}

void AttachmentUploadProgressEventSender::sendAttachmentUploadProgressEvent(
    const Attachment &attachment, qint64 numberOfBytesDone)
{
    // The room is found through the attachment's text message; without that message the event is
    // dropped with a log.
    const TextMessage textMessage
        = m_server->engine()->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
        return;
    }
    m_server->sendToRoomMembers(
        textMessage.roomId(),
        client_server_protocol::AttachmentUploadProgressEvent(attachment.attachmentId(),
                                                              numberOfBytesDone));
}

} // namespace attachment_file_storage_impl

#include "moc_AttachmentUploadProgressEventSender.cpp"
