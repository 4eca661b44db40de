#include "impl/RequestRows.h"
#include "impl/relays/AttachmentChecksumCalculationProgressBroadcastHandler.h"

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
#include "permission_watchers/ReadRoomContentPermissionWatcher.h"
#include "permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h"
#include "permission_watchers/UploadAttachmentPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "prime/Clock.h"
#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

namespace {

// How long after its creation a message with text still takes files under
// the rule of the message itself: the files that its author sends with it.
constexpr qint64 attachToNewMessageMarginMillis = 15000;

Permission createAttachmentRule(const NetworkMessage &message, qint64 requesterUserId,
                                engine::Engine *engine)
{
    const auto &request = static_cast<const CreateAttachmentRequest &>(message);
    engine::TextMessageEngine *textMessages = engine->textMessageEngine();
    const persistent_data_entities::TextMessage textMessage = request.textMessageId() == -1
            ? textMessages->lastTextMessageInRoom(request.roomId())
            : textMessages->findTextMessageByTextMessageId(request.textMessageId());
    if (textMessage.isNull())
        return Permission::denied(QStringLiteral("TextMessage not found by textMessageId=")
                                  + QString::number(request.textMessageId()) + QLatin1Char('.'));
    const bool isFresh = textMessage.createdUtcMillis() + attachToNewMessageMarginMillis
            >= Clock::current().utcMillis();
    if (!textMessage.text().isEmpty() && !isFresh)
        return CreateAttachmentForExistingTextMessagePermissionWatcher(request.textMessageId(),
                                                                       requesterUserId, engine,
                                                                       nullptr)
                .permission();
    return CreateAttachmentWithNewTextMessagePermissionWatcher(
                   textMessage.roomId(), textMessage.parentTextMessageId() > 0, requesterUserId,
                   engine, nullptr)
            .permission();
}

template<typename Message>
constexpr PermissionRule uploadRule
        = &watched<UploadAttachmentPermissionWatcher, Message, &Message::attachmentId>;

template<typename Message>
constexpr PermissionRule downloadRule
        = &watched<DownloadAttachmentPermissionWatcher, Message, &Message::attachmentId>;

template<typename Message>
constexpr PermissionRule renameOrDeleteRule
        = &watched<RenameOrDeleteAttachmentPermissionWatcher, Message, &Message::attachmentId>;

} // namespace

QList<RequestRow> attachmentRows()
{
    using T = NetworkMessageType;
    return {
        unserved(T::AppendAttachmentChunkRequest, uploadRule<AppendAttachmentChunkRequest>),
        unserved(T::AttachmentChunkRequest, downloadRule<AttachmentChunkRequest>),
        relayed<AttachmentChecksumCalculationProgressBroadcastHandler>(&allowed),
        unserved(T::AttachmentSummaryChecksumsRequest, &allowed),
        unserved(T::AttachmentPagesRequest,
                 &watched<ReadRoomContentPermissionWatcher, AttachmentPagesRequest,
                          &AttachmentPagesRequest::roomId>),
        // The attachments of a room, their ids and times, are for its members.
        unserved(T::AttachmentIdToLastModifiedRequest,
                 &watched<ReadRoomContentPermissionWatcher, AttachmentIdToLastModifiedRequest,
                          &AttachmentIdToLastModifiedRequest::roomId>),
        unserved(T::UpdateAttachmentStateRequest, uploadRule<UpdateAttachmentStateRequest>),
        unserved(T::AttachmentFileInfoRequest, &allowed),
        unserved(T::AttachmentThumbnailRequest, downloadRule<AttachmentThumbnailRequest>),
        unserved(T::CreateAttachmentRequest, &createAttachmentRule),
        unserved(T::AttachmentsRequest,
                 &watched<DownloadAttachmentPermissionWatcher, AttachmentsRequest,
                          &AttachmentsRequest::attachmentIds>),
        unserved(T::SetAttachmentThumbnailRequest, &allowed),
        unserved(T::RenameAttachmentRequest, renameOrDeleteRule<RenameAttachmentRequest>),
        unserved(T::DeleteAttachmentRequest, renameOrDeleteRule<DeleteAttachmentRequest>),
        unserved(T::SetAttachmentFileChecksumRequest, uploadRule<SetAttachmentFileChecksumRequest>),
        unserved(T::MoveAttachmentToAnotherTextMessageRequest,
                 &watched<MoveAttachmentToAnotherTextMessagePermissionWatcher,
                          MoveAttachmentToAnotherTextMessageRequest,
                          &MoveAttachmentToAnotherTextMessageRequest::attachmentIdToBeMoved,
                          &MoveAttachmentToAnotherTextMessageRequest::textMessageIdToMoveInto>),
    };
}

} // namespace network_message_processor_impl
