/*
 * Turns every engine change into traffic for the clients. onEngineEvent first drops cached room
 * recipients that the event makes stale, then switches on the event type. Membership, room and
 * user changes become data-sync requests through DataSyncRequiredEventSender. Text messages and
 * attachments go as typed events to room members through RoomRecipientIndex. Picture changes go to
 * the connections that TcpConnectionFinder picks. Server-property changes are passed to their own
 * handler, and a new text message can also enqueue push notifications through the server's
 * PushNotificationSender.
 */
#include "EngineEventHandler.h"

#include "DataSyncRequiredEventSender.h"
#include "HalvexServer.h"
#include "RoomRecipientIndex.h"
#include "ServerPropertyChangedEngineEventHandler.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "PushNotificationSender.h"
#include "TextMessagePushContent.h"

#include "engine/AttachmentCreatedEngineEvent.h"
#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/AttachmentUpdatedEngineEvent.h"
#include "engine/ChatHistoryClearedEngineEvent.h"
#include "engine/Engine.h"
#include "engine/RoomCreatedEngineEvent.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomEngine.h"
#include "engine/RoomUpdatedEngineEvent.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageDeletedEngineEvent.h"
#include "engine/TextMessageEngine.h"
#include "engine/TextMessagesCreatedEngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"
#include "engine/UserCreatedEngineEvent.h"
#include "engine/UserDeletedEngineEvent.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureChangedEngineEvent.h"
#include "engine/UserPictureDeletedEngineEvent.h"
#include "engine/UserPictureEngine.h"
#include "engine/UserToRoomRelationCreatedEngineEvent.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"
#include "engine/UserUpdatedEngineEvent.h"
#include "storage/StorageFailureGuard.h"

#include "messages/attachments/AttachmentCreatedEvent.h"
#include "messages/attachments/AttachmentDeletedEvent.h"
#include "messages/attachments/AttachmentUpdatedEvent.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"
#include "messages/text_messages/TextMessageDeletedEvent.h"
#include "messages/text_messages/TextMessageUpdatedEvent.h"
#include "messages/users/UserPictureChangedEvent.h"

#include "entity_sets/UserSet.h"
#include "rooms/Room.h"
#include "rooms/RoomSet.h"
#include "server_properties/PushNotificationOptions.h"
#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"
#include "users/UserPicture.h"

#include <QDebug>
#include <QTimer>

#include <optional>

namespace halvex_server_core {

using namespace client_server_protocol;
using engine::EngineEventType;
using persistent_data_entities::TextMessage;
using persistent_data_entities::UserStatus;

namespace {

// The cast is unchecked, so it is only valid when event.type() names Event; each caller calls it
// only inside the switch case for that type.
template<typename Event>
const Event &as(const engine::EngineEvent &event)
{
    return static_cast<const Event &>(event);
}

// Shared by the handlers that must drop an event whose text message is missing.
void logTextMessageNotFound(qint64 textMessageId)
{
    qCritical() << "TextMessage not found by textMessageId=" << textMessageId;
}

} // namespace

// The handler is a child of the server, and its three helpers are children of the handler, so Qt
// deletes them together.
EngineEventHandler::EngineEventHandler(HalvexServer *server)
    : QObject(server)
    , m_server(server)
    , m_dataSyncRequiredEventSender(new DataSyncRequiredEventSender(server, this))
    , m_serverPropertyChangedEngineEventHandler(new ServerPropertyChangedEngineEventHandler(server, this))
    , m_roomRecipients(new RoomRecipientIndex(server, this))
{
    connect(server->engine(), &engine::Engine::engineEvent, this, &EngineEventHandler::onEngineEvent);
}

void EngineEventHandler::onEngineEvent(const engine::EngineEvent &event)
{
    engine::Engine *engine = m_server->engine();
    // Must stay ahead of the switch, so that the sends below see the membership as it is after
    // this event.
    forgetRoomRecipients(event);
    switch (event.type().value()) {
    case EngineEventType::UserCreated:
        handle(as<engine::UserCreatedEngineEvent>(event));
        break;
    case EngineEventType::UserUpdated:
        handle(as<engine::UserUpdatedEngineEvent>(event));
        break;
    case EngineEventType::UserDeleted:
        // For deletions, the users to notify come from the event itself rather than from an engine
        // lookup; the same holds for RoomDeleted, ChatHistoryCleared and UserToRoomRelationDeleted
        // below.
        resynchronise(as<engine::UserDeletedEngineEvent>(event).usersToNotify());
        break;
    case EngineEventType::UserPictureChanged:
        handleUserPictureEvent(as<engine::UserPictureChangedEngineEvent>(event).userId());
        break;
    case EngineEventType::UserPictureDeleted:
        handleUserPictureEvent(as<engine::UserPictureDeletedEngineEvent>(event).userId());
        break;
    case EngineEventType::RoomCreated:
        // Every current member of the room, as found by the user engine, is asked to
        // resynchronise.
        resynchronise(engine->userEngine()->userIdsByRoomId(
                as<engine::RoomCreatedEngineEvent>(event).roomId()));
        break;
    case EngineEventType::RoomUpdated:
        resynchronise(engine->userEngine()->userIdsByRoomId(
                as<engine::RoomUpdatedEngineEvent>(event).roomId()));
        break;
    case EngineEventType::RoomDeleted:
        resynchronise(as<engine::RoomDeletedEngineEvent>(event).usersToNotify());
        break;
    case EngineEventType::ChatHistoryCleared:
        resynchronise(as<engine::ChatHistoryClearedEngineEvent>(event).usersToNotify());
        break;
    case EngineEventType::UserToRoomRelationCreated:
        // Everyone who shares a room with the user resynchronises; the set from
        // userIdsByMutualRooms is turned into a list first.
        resynchronise(engine->userToRoomRelationEngine()
                              ->userIdsByMutualRooms(
                                      as<engine::UserToRoomRelationCreatedEngineEvent>(event).userId())
                              .list());
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        resynchronise(engine->userToRoomRelationEngine()
                              ->userIdsByMutualRooms(
                                      as<engine::UserToRoomRelationUpdatedEngineEvent>(event).userId())
                              .list());
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        resynchronise(as<engine::UserToRoomRelationDeletedEngineEvent>(event).usersToNotify());
        break;
    // Each message is handled on its own, so each can enqueue its own pushes.
    case EngineEventType::TextMessagesCreated:
        for (const TextMessage &textMessage :
             as<engine::TextMessagesCreatedEngineEvent>(event).textMessages())
            handleTextMessageCreated(textMessage);
        break;
    case EngineEventType::TextMessagesUpdated:
        // Updates reach only the room's members; unlike creation, they never trigger a push.
        for (const TextMessage &textMessage :
             as<engine::TextMessagesUpdatedEngineEvent>(event).textMessages())
            m_roomRecipients->ofRoomMembers(textMessage.roomId())
                    .sendToEach(TextMessageUpdatedEvent(textMessage));
        break;
    // The braces give the case a scope, which its local reference needs. Only the message id is
    // sent, through the members' connections.
    case EngineEventType::TextMessageDeleted: {
        const TextMessage &textMessage = as<engine::TextMessageDeletedEngineEvent>(event).textMessage();
        m_roomRecipients->ofRoomMembers(textMessage.roomId())
                .connections()
                .sendToAll(TextMessageDeletedEvent(textMessage.textMessageId()));
        break;
    }
    // The attachment carries its own roomId, so the recipients are found without looking up the
    // message.
    case EngineEventType::AttachmentCreated: {
        const auto &attachment = as<engine::AttachmentCreatedEngineEvent>(event).attachment();
        m_roomRecipients->ofRoomMembers(attachment.roomId()).sendToEach(AttachmentCreatedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentUpdated:
        handle(as<engine::AttachmentUpdatedEngineEvent>(event));
        break;
    case EngineEventType::AttachmentDeleted:
        handle(as<engine::AttachmentDeletedEngineEvent>(event));
        break;
    case EngineEventType::ServerPropertyChanged:
        m_serverPropertyChangedEngineEventHandler->handle(
                as<engine::ServerPropertyChangedEngineEvent>(event));
        break;
    // Any other event type causes no client traffic here.
    default:
        break;
    }
}

// The notification comes first; after that, the user is added to each room whose properties ask
// for new users. The relations are created with empty properties, and the storage work runs inside
// runUnlessStorageFails under the label given.
void EngineEventHandler::handle(const engine::UserCreatedEngineEvent &event)
{
    engine::Engine *engine = m_server->engine();
    resynchronise(engine->userEngine()->userIdsToNotifyAboutUser(event.userId()));
    // The user exists whatever becomes of his memberships, also when a
    // directory run or an account command made him.
    storage::runUnlessStorageFails("adding a new user to rooms", [engine, &event] {
        for (const persistent_data_entities::Room &room : engine->roomEngine()->allRooms()) {
            if (!room.properties().autoAddNewUsersToThisRoom())
                continue;
            engine->userToRoomRelationEngine()->createUserToRoomRelation(
                    persistent_data_entities::UserToRoomRelation(event.userId(), room.roomId(), {}));
        }
    });
}

// A session is cut off when the user name or password hash changes, or when the status is anything
// other than Active. For example, a password change schedules UserSession::end on every session of
// that user, sessionDeletionDelayMillis (1000 ms) later. Because the session is the timer's
// context object, the timer does nothing if the session is destroyed first. Every update, cut off
// or not, then resynchronises the users to notify.
void EngineEventHandler::handle(const engine::UserUpdatedEngineEvent &event)
{
    const persistent_data_entities::User &user = event.user();
    const persistent_data_entities::User &oldUser = event.oldUser();
    const bool isCutOff = user.userName() != oldUser.userName()
            || user.passwordHash() != oldUser.passwordHash() || user.status() != UserStatus::Active;
    if (isCutOff) {
        // The clients learn of the change first; their sessions end a moment later.
        for (UserSession *session : m_server->userSessionPool()->userSessionsByUserId(user.userId()))
            QTimer::singleShot(sessionDeletionDelayMillis, session, &UserSession::end);
    }
    resynchronise(m_server->engine()->userEngine()->userIdsToNotifyAboutUser(user.userId()));
}

// Serves both the changed and the deleted event: it reads the picture as it is now, so both events
// send the same kind of message.
void EngineEventHandler::handleUserPictureEvent(qint64 userId)
{
    persistent_data_entities::UserPicture picture
            = m_server->engine()->userPictureEngine()->findUserPictureByUserId(userId);
    // After a deletion the lookup returns a null picture, so an empty image with zero sizes is
    // sent instead.
    if (picture.isNull()) {
        // A picture without an image tells the clients that the user has none.
        picture = persistent_data_entities::UserPicture(
                userId, QByteArray(), persistent_data_entities::UserPictureProperties(), 0, 0);
    }
    TcpConnectionFinder(m_server).ofUsersToNotifyAbout(userId).sendToAll(UserPictureChangedEvent(picture));
}

void EngineEventHandler::handleTextMessageCreated(const TextMessage &textMessage)
{
    // The members receive the message before any push is enqueued for it.
    m_roomRecipients->ofRoomMembers(textMessage.roomId()).sendToEach(TextMessageCreatedEvent(textMessage));
    enqueueTextMessagePushNotifications(textMessage);
}

// Phone sessions without a connection are among the room's sessions: they
// are the ones a push is for.
void EngineEventHandler::enqueueTextMessagePushNotifications(const TextMessage &textMessage)
{
    // There may be no sender, for example when the server was built without an engine. When there
    // is no sender, or pushes are disabled in the server properties, nothing is enqueued.
    PushNotificationSender *sender = m_server->pushNotificationSender();
    engine::Engine *engine = m_server->engine();
    if (!sender
        || !engine->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled())
        return;
    // The content is built lazily, at the first eligible session: a room with no eligible session
    // never builds it, and a room with three eligible sessions builds it once.
    std::optional<TextMessagePushContent> content;
    for (const UserSession *session :
         m_roomRecipients->sessionsWithDeviceToken(textMessage.roomId())) {
        if (!isEligibleForTextMessagePushNotification(session, textMessage))
            continue;
        if (!content)
            content = TextMessagePushContent::fromMessage(engine, textMessage);
        // Each push is tailored to the session's client type, device token, user, certificate kind
        // and encryption key.
        sender->enqueueTextMessagePushNotification(content->notificationFor(
                session->clientType(), session->clientDeviceToken(), session->userId(),
                session->isClientSignedByProductionCertificate(),
                session->pushNotificationEncryptionKey()));
    }
}

bool EngineEventHandler::isEligibleForTextMessagePushNotification(const UserSession *session,
                                                                  const TextMessage &textMessage)
{
    // A session without a device token cannot receive a push, and the author is never pushed their
    // own message.
    if (session->clientDeviceToken().isEmpty() || session->userId() == textMessage.userId())
        return false;
    const persistent_data_entities::UserToRoomRelation relation
            = m_server->engine()
                      ->userToRoomRelationEngine()
                      ->findUserToRoomRelationByUserIdAndRoomId(session->userId(),
                                                                textMessage.roomId());
    // A missing relation is logged and makes the session ineligible rather than failing the whole
    // loop.
    if (relation.isNull()) {
        qCritical().noquote() << QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.")
                                         .arg(session->userId())
                                         .arg(textMessage.roomId());
        return false;
    }
    return !relation.properties().isNotificationsMuted();
}

// The update is dropped, and a critical log written, when the attachment's text message no longer
// exists; otherwise the room's members receive it.
void EngineEventHandler::handle(const engine::AttachmentUpdatedEngineEvent &event)
{
    const auto &attachment = event.attachment();
    const TextMessage textMessage = m_server->engine()->textMessageEngine()->findTextMessageByTextMessageId(
            attachment.textMessageId());
    if (textMessage.isNull()) {
        logTextMessageNotFound(attachment.textMessageId());
        return;
    }
    m_roomRecipients->ofRoomMembers(attachment.roomId()).sendToEach(AttachmentUpdatedEvent(attachment));
}

void EngineEventHandler::handle(const engine::AttachmentDeletedEngineEvent &event)
{
    // From the event: deleted with its message, the attachment is announced
    // once the message is gone.
    m_roomRecipients->ofRoomMembers(event.roomId()).connections().sendToAll(
            AttachmentDeletedEvent(event.attachmentId()));
}

// Every resynchronisation request in this class goes through the sender's scheduleForUsers.
void EngineEventHandler::resynchronise(const QList<qint64> &userIds)
{
    m_dataSyncRequiredEventSender->scheduleForUsers(userIds);
}

// Before anything is sent for the event: the room's next news goes to its
// members as they are now. A room is made with its first members at once.
void EngineEventHandler::forgetRoomRecipients(const engine::EngineEvent &event)
{
    // Only room creation and deletion, and relation creation and deletion, forget a single room. A
    // deleted user may have been in any room, so every cached room is forgotten.
    switch (event.type().value()) {
    case EngineEventType::RoomCreated:
        m_roomRecipients->forgetRoom(as<engine::RoomCreatedEngineEvent>(event).roomId());
        break;
    case EngineEventType::RoomDeleted:
        m_roomRecipients->forgetRoom(as<engine::RoomDeletedEngineEvent>(event).roomId());
        break;
    case EngineEventType::UserToRoomRelationCreated:
        m_roomRecipients->forgetRoom(
                as<engine::UserToRoomRelationCreatedEngineEvent>(event).roomId());
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        m_roomRecipients->forgetRoom(
                as<engine::UserToRoomRelationDeletedEngineEvent>(event).roomId());
        break;
    case EngineEventType::UserDeleted:
        m_roomRecipients->forgetAll();
        break;
    default:
        break;
    }
}

} // namespace halvex_server_core
