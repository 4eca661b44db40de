/*
 * Builds the table of attachment requests the message processor serves, pairing each handler or
 * relayed broadcast with the permission rule it is checked against. Most rules are watchers given
 * one or two fields of the request through watched, and the three variable templates give one such
 * rule per message type for the upload, download and rename-or-delete rights. Creating an
 * attachment needs a function of its own, because the right depends on the stored text message it
 * lands in: its author, its age and whether it has text. Each rule receives the message as a base
 * NetworkMessage and casts it, so it must only be listed against its own request type.
 */
#include "impl/RequestRows.h"
#include "impl/relays/Relays.h"

#include "impl/handlers/AppendAttachmentChunkRequestHandler.h"
#include "impl/handlers/AttachmentChunkRequestHandler.h"
#include "impl/handlers/AttachmentFileInfoRequestHandler.h"
#include "impl/handlers/AttachmentIdToLastModifiedRequestHandler.h"
#include "impl/handlers/AttachmentPagesRequestHandler.h"
#include "impl/handlers/AttachmentSummaryChecksumsRequestHandler.h"
#include "impl/handlers/AttachmentThumbnailRequestHandler.h"
#include "impl/handlers/AttachmentsRequestHandler.h"
#include "impl/handlers/CreateAttachmentRequestHandler.h"
#include "impl/handlers/DeleteAttachmentRequestHandler.h"
#include "impl/handlers/MoveAttachmentToAnotherTextMessageRequestHandler.h"
#include "impl/handlers/RenameAttachmentRequestHandler.h"
#include "impl/handlers/SetAttachmentFileChecksumRequestHandler.h"
#include "impl/handlers/SetAttachmentThumbnailRequestHandler.h"
#include "impl/handlers/UpdateAttachmentStateRequestHandler.h"

#include "messages/attachments/AppendAttachmentChunkRequest.h"
#include "messages/attachments/AttachmentChunkRequest.h"
#include "messages/attachments/AttachmentIdToLastModifiedRequest.h"
#include "messages/attachments/AttachmentPagesRequest.h"
#include "messages/attachments/AttachmentThumbnailRequest.h"
#include "messages/attachments/AttachmentsRequest.h"
#include "messages/attachments/CreateAttachmentRequest.h"
#include "messages/attachments/DeleteAttachmentRequest.h"
#include "messages/attachments/MoveAttachmentToAnotherTextMessageRequest.h"
#include "messages/attachments/RenameAttachmentRequest.h"
#include "messages/attachments/SetAttachmentFileChecksumRequest.h"
#include "messages/attachments/UpdateAttachmentStateRequest.h"

#include "permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "permission_watchers/DownloadAttachmentPermissionWatcher.h"
#include "permission_watchers/MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h"
#include "permission_watchers/UploadAttachmentPermissionWatcher.h"

#include "engine/Engine.h"

#include "prime/Clock.h"
#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

namespace {

// How long after its creation a message with text still takes files under
// the rule of new messages: the files that its author sends with it.
constexpr qint64 attachToNewMessageMarginMillis = 15000;

// The message judged is the one the handler attaches to. Only its author, and
// only within the margin or while the message has no text of its own, adds
// files as to a new message; everybody else attaches to an existing one.
Permission createAttachmentRule(const NetworkMessage &message, qint64 requesterUserId,
                                engine::Engine *engine)
{
    // This rule is listed only against CreateAttachmentRequestHandler, so the message reaching it
    // is taken to be a CreateAttachmentRequest; static_cast checks nothing at run time.
    const auto &request = static_cast<const CreateAttachmentRequest &>(message);
    // The requester id goes into the lookup as well, so which message is found can depend on who
    // asks, exactly as it does for the handler.
    const persistent_data_entities::TextMessage textMessage
            = CreateAttachmentRequestHandler::targetTextMessage(engine, request, requesterUserId);
    // A missing message is denied with a reason naming the id from the request; the wording
    // matches textMessageNotFound in the text message rows.
    if (textMessage.isNull())
        return Permission::denied(QStringLiteral("TextMessage not found by textMessageId=")
                                  + QString::number(request.textMessageId()) + QLatin1Char('.'));
    // The comparison is strict: for a message created at 1,000,000 ms, a request at 1,014,999 ms
    // is fresh and one at 1,015,000 ms is not.
    const bool isFresh = Clock::current().utcMillis()
            < textMessage.createdUtcMillis() + attachToNewMessageMarginMillis;
    const bool isAuthor = textMessage.userId() == requesterUserId;
    // An author's message with empty text counts as new at any age, while one with text counts
    // only while fresh; a requester who is not the author always falls to the existing-message
    // rule, however fresh the message.
    if (isAuthor && (textMessage.text().isEmpty() || isFresh))
        return CreateAttachmentWithNewTextMessagePermissionWatcher(
                       textMessage.roomId(), textMessage.isInDiscussion(), requesterUserId, engine,
                       nullptr)
                .permission();
    // Here the watcher is given the message id itself, so the check is on that stored message
    // rather than on its room.
    return CreateAttachmentForExistingTextMessagePermissionWatcher(textMessage.textMessageId(),
                                                                   requesterUserId, engine, nullptr)
            .permission();
}

// One rule per message type, each reading the request's attachmentId; a type without that member
// fails to compile rather than failing at run time.
template<typename Message>
constexpr PermissionRule uploadRule
        = &watched<UploadAttachmentPermissionWatcher, Message, &Message::attachmentId>;

// Same shape as uploadRule, with the download watcher; it also guards the relayed checksum
// progress broadcast, not only requests.
template<typename Message>
constexpr PermissionRule downloadRule
        = &watched<DownloadAttachmentPermissionWatcher, Message, &Message::attachmentId>;

// Shared by the rename and delete requests, so both need the same right on the attachment.
template<typename Message>
constexpr PermissionRule renameOrDeleteRule
        = &watched<RenameOrDeleteAttachmentPermissionWatcher, Message, &Message::attachmentId>;

} // namespace

// Returns a new list on each call; every row after the first relayed broadcast is an afterLogin
// row with an explicit rule, and AttachmentSummaryChecksums is the only one using allowed.
QList<RequestRow> attachmentRows()
{
    return {

        // Progress of a file is news for its room's members, from one of them.
        relayed<AttachmentChecksumCalculationProgressBroadcast>(
                downloadRule<AttachmentChecksumCalculationProgressBroadcast>),
        afterLogin<AppendAttachmentChunkRequestHandler>(uploadRule<AppendAttachmentChunkRequest>),
        afterLogin<AttachmentChunkRequestHandler>(downloadRule<AttachmentChunkRequest>),
        afterLogin<AttachmentSummaryChecksumsRequestHandler>(&allowed),
        // The attachments of a room, their ids and times, are for its members.
        afterLogin<AttachmentPagesRequestHandler>(roomContentRule<AttachmentPagesRequest>),
        afterLogin<AttachmentIdToLastModifiedRequestHandler>(
                roomContentRule<AttachmentIdToLastModifiedRequest>),
        afterLogin<UpdateAttachmentStateRequestHandler>(uploadRule<UpdateAttachmentStateRequest>),
        // How far an upload got is for those who may see the room.
        afterLogin<AttachmentFileInfoRequestHandler>(downloadRule<AttachmentFileInfoRequest>),
        afterLogin<AttachmentThumbnailRequestHandler>(downloadRule<AttachmentThumbnailRequest>),
        afterLogin<CreateAttachmentRequestHandler>(&createAttachmentRule),
        afterLogin<AttachmentsRequestHandler>(
                &watched<DownloadAttachmentPermissionWatcher, AttachmentsRequest,
                         &AttachmentsRequest::attachmentIds>),
        // A thumbnail comes with the file: from those who may upload it.
        afterLogin<SetAttachmentThumbnailRequestHandler>(uploadRule<SetAttachmentThumbnailRequest>),
        afterLogin<RenameAttachmentRequestHandler>(renameOrDeleteRule<RenameAttachmentRequest>),
        afterLogin<DeleteAttachmentRequestHandler>(renameOrDeleteRule<DeleteAttachmentRequest>),
        afterLogin<SetAttachmentFileChecksumRequestHandler>(
                uploadRule<SetAttachmentFileChecksumRequest>),
        afterLogin<MoveAttachmentToAnotherTextMessageRequestHandler>(
                &watched<MoveAttachmentToAnotherTextMessagePermissionWatcher,
                         MoveAttachmentToAnotherTextMessageRequest,
                         &MoveAttachmentToAnotherTextMessageRequest::attachmentIdToBeMoved,
                         &MoveAttachmentToAnotherTextMessageRequest::textMessageIdToMoveInto>),
    };
}

} // namespace network_message_processor_impl
