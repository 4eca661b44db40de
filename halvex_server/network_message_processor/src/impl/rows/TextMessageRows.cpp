/*
 * Lists the text message requests and the typing broadcast with their permission rules. Four local
 * functions cover cases a single watcher does not: creation, which also needs the attachment right
 * when the message has no text; updates, whose watcher depends on whether the type changes;
 * reactions, judged on the stored message's room; and typing, judged as posting. Issue properties
 * share issuePropertyRule on textMessageId, and the functions that look a message up share
 * textMessageNotFound for their denial.
 */
#include "impl/RequestRows.h"
#include "impl/handlers/LatestTextMessagesInRoomRequestHandler.h"
#include "impl/handlers/TextMessagePagesRequestHandler.h"
#include "impl/handlers/TextMessagesInRoomRequestHandler.h"
#include "impl/handlers/TextMessagesRequestHandler.h"
#include "impl/handlers/ClearChatHistoryRequestHandler.h"
#include "impl/handlers/BroadcastTextMessageRequestHandler.h"
#include "impl/handlers/SetTextMessagesReadTimestampsRequestHandler.h"
#include "impl/relays/Relays.h"
#include "impl/handlers/CreateTextMessageRequestHandler.h"
#include "impl/handlers/DeleteTextMessageRequestHandler.h"
#include "impl/handlers/SetIssueAssigneesRequestHandler.h"
#include "impl/handlers/SetTextMessageUserReactionRequestHandler.h"
#include "impl/handlers/TextMessageIdToLastModifiedRequestHandler.h"
#include "impl/handlers/TextMessagePropertyRequestHandlers.h"
#include "impl/handlers/TextMessageSummaryChecksumsRequestHandler.h"
#include "impl/handlers/UpdateTextMessageRequestHandler.h"

#include "messages/presence/TypingStateBroadcast.h"
#include "messages/text_messages/ClearChatHistoryRequest.h"
#include "messages/text_messages/LatestTextMessagesInRoomRequest.h"
#include "messages/text_messages/SetIssueStatusRequest.h"
#include "messages/text_messages/SetIssueTypeRequest.h"
#include "messages/text_messages/SetMeetingDateTimeDurationRequest.h"
#include "messages/text_messages/SetTextMessagePriorityRequest.h"
#include "messages/text_messages/SetTextMessageTypeRequest.h"
#include "messages/text_messages/SetTextMessageUserReactionRequest.h"
#include "messages/text_messages/TextMessagePagesRequest.h"
#include "messages/text_messages/TextMessagesInRoomRequest.h"

#include "permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "permission_watchers/CreateTextMessagePermissionWatcher.h"
#include "permission_watchers/DeleteRoomPermissionWatcher.h"
#include "permission_watchers/DeleteTextMessagePermissionWatcher.h"
#include "permission_watchers/SetIssuePropertyPermissionWatcher.h"
#include "permission_watchers/UpdateTextMessagePermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

namespace {

// Same reason text as the attachment rows give for a missing message, built from the id the
// request carried.
Permission textMessageNotFound(qint64 textMessageId)
{
    return Permission::denied(QStringLiteral("TextMessage not found by textMessageId=")
                              + QString::number(textMessageId) + QLatin1Char('.'));
}

// A message without text brings its files: the right to attach them comes first.
Permission createTextMessageRule(const NetworkMessage &message, qint64 requesterUserId,
                                 engine::Engine *engine)
{
    // Listed only against CreateTextMessageRequestHandler, so the unchecked cast takes the message
    // to be that request.
    const auto &request = static_cast<const CreateTextMessageRequest &>(message);
    // A parent id of 0 or less means a top-level message, and any positive id puts it in a
    // discussion: parent 42 gives true, 0 gives false.
    const bool isInDiscussion = request.parentTextMessageId() > 0;
    // Only an empty text triggers the attachment check; a message with any text skips it.
    if (request.text().isEmpty()) {
        const CreateAttachmentWithNewTextMessagePermissionWatcher attachmentWatcher(
                request.roomId(), isInDiscussion, requesterUserId, engine, nullptr);
        // A denial returns the attachment watcher's own reason; a grant falls through, so a
        // message without text needs both the attachment right and the create right.
        if (!attachmentWatcher.permission().isGranted())
            return attachmentWatcher.permission();
    }
    // The create watcher also receives the requested message type, along with the same room and
    // discussion flag as the attachment check.
    const CreateTextMessagePermissionWatcher watcher(request.roomId(), isInDiscussion,
                                                     request.textMessageType(), requesterUserId,
                                                     engine, nullptr);
    return watcher.permission();
}

// Changing the type of a message is a right of its own.
Permission updateTextMessageRule(const NetworkMessage &message, qint64 requesterUserId,
                                 engine::Engine *engine)
{
    // Listed only against UpdateTextMessageRequestHandler, so the unchecked cast takes the message
    // to be that request.
    const auto &request = static_cast<const UpdateTextMessageRequest &>(message);
    // The stored message is needed to tell whether the update changes the type.
    const persistent_data_entities::TextMessage stored
            = engine->textMessageEngine()->findTextMessageByTextMessageId(request.textMessageId());
    // Checked before any watcher is built, so an unknown id is denied with its id and no update
    // right is asked.
    if (stored.isNull())
        return textMessageNotFound(request.textMessageId());
    // When the requested type equals the stored one, the watcher is built without a type; any
    // difference goes to the constructor that also takes the new type.
    if (request.textMessageType() == stored.textMessageType())
        return UpdateTextMessagePermissionWatcher(request.textMessageId(), requesterUserId, engine,
                                                  nullptr)
                .permission();
    // Same watcher and arguments as the SetTextMessageType row, so changing the type through a
    // full update needs the same right as setting it alone.
    return UpdateTextMessagePermissionWatcher(request.textMessageId(), request.textMessageType(),
                                              requesterUserId, engine, nullptr)
            .permission();
}

// Reacting to a message is reading its room: a message of a room the user
// does not belong to is not his to touch, nor to learn of.
Permission textMessageReactionRule(const NetworkMessage &message, qint64 requesterUserId,
                                   engine::Engine *engine)
{
    // Listed only against SetTextMessageUserReactionRequestHandler, so the unchecked cast takes
    // the message to be that request.
    const auto &request = static_cast<const SetTextMessageUserReactionRequest &>(message);
    // The request supplies only the message id; the room comes from the stored message.
    const persistent_data_entities::TextMessage stored
            = engine->textMessageEngine()->findTextMessageByTextMessageId(request.textMessageId());
    if (stored.isNull())
        return textMessageNotFound(request.textMessageId());
    // Only the right to read the room's content is asked, not a right to post or update.
    return ReadRoomContentPermissionWatcher(stored.roomId(), requesterUserId, engine, nullptr)
            .permission();
}

// Typing is judged as creating a top-level message in the broadcast's room: the discussion flag is
// always false and no message type is passed.
Permission typingRule(const NetworkMessage &message, qint64 requesterUserId, engine::Engine *engine)
{
    // Listed only against the relayed TypingStateBroadcast, so the unchecked cast takes the
    // message to be that broadcast.
    const auto &broadcast = static_cast<const TypingStateBroadcast &>(message);
    return CreateTextMessagePermissionWatcher(broadcast.roomId(), false, requesterUserId, engine,
                                              nullptr)
            .permission();
}

// Shared by the assignees, priority, issue type and issue status requests, each read on
// textMessageId.
template<typename Message>
constexpr PermissionRule issuePropertyRule
        = &watched<SetIssuePropertyPermissionWatcher, Message, &Message::textMessageId>;

} // namespace

// Returns a new list on each call. ClearChatHistory needs the same right as deleting the room,
// SetTextMessageType uses the same watcher and arguments as a type-changing update, and
// SetMeetingDateTimeDuration the same as a same-type one. BroadcastTextMessage is adminOnly, and
// TextMessagesRequest uses allowed.
QList<RequestRow> textMessageRows()
{
    return {
        relayed<TypingStateBroadcast>(&typingRule),
        afterLogin<TextMessageSummaryChecksumsRequestHandler>(&allowed),
        afterLogin<TextMessagePagesRequestHandler>(roomContentRule<TextMessagePagesRequest>),
        afterLogin<TextMessageIdToLastModifiedRequestHandler>(
                roomContentRule<TextMessageIdToLastModifiedRequest>),
        afterLogin<TextMessagesRequestHandler>(&allowed),
        afterLogin<LatestTextMessagesInRoomRequestHandler>(
                roomContentRule<LatestTextMessagesInRoomRequest>),
        afterLogin<TextMessagesInRoomRequestHandler>(
                roomContentRule<TextMessagesInRoomRequest>),
        afterLogin<CreateTextMessageRequestHandler>(&createTextMessageRule),
        afterLogin<UpdateTextMessageRequestHandler>(&updateTextMessageRule),
        afterLogin<DeleteTextMessageRequestHandler>(
                &watched<DeleteTextMessagePermissionWatcher, DeleteTextMessageRequest,
                         &DeleteTextMessageRequest::textMessageId>),
        afterLogin<SetTextMessagesReadTimestampsRequestHandler>(&allowed),
        afterLogin<SetIssueAssigneesRequestHandler>(issuePropertyRule<SetIssueAssigneesRequest>),
        afterLogin<BroadcastTextMessageRequestHandler>(&adminOnly),
        afterLogin<ClearChatHistoryRequestHandler>(
                &watched<DeleteRoomPermissionWatcher, ClearChatHistoryRequest,
                         &ClearChatHistoryRequest::roomId>),
        afterLogin<SetTextMessageUserReactionRequestHandler>(&textMessageReactionRule),
        afterLogin<SetTextMessageTypeRequestHandler>(
                &watched<UpdateTextMessagePermissionWatcher, SetTextMessageTypeRequest,
                         &SetTextMessageTypeRequest::textMessageId,
                         &SetTextMessageTypeRequest::textMessageType>),
        afterLogin<SetTextMessagePriorityRequestHandler>(
                issuePropertyRule<SetTextMessagePriorityRequest>),
        afterLogin<SetIssueTypeRequestHandler>(issuePropertyRule<SetIssueTypeRequest>),
        afterLogin<SetIssueStatusRequestHandler>(issuePropertyRule<SetIssueStatusRequest>),
        afterLogin<SetMeetingDateTimeDurationRequestHandler>(
                &watched<UpdateTextMessagePermissionWatcher, SetMeetingDateTimeDurationRequest,
                         &SetMeetingDateTimeDurationRequest::textMessageId>),
    };
}

} // namespace network_message_processor_impl
