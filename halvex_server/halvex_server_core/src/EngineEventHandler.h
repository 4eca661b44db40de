#pragma once

#include <QList>
#include <QObject>

namespace engine {
class AttachmentDeletedEngineEvent;
class AttachmentUpdatedEngineEvent;
class EngineEvent;
class UserCreatedEngineEvent;
class UserUpdatedEngineEvent;
} // namespace engine

namespace persistent_data_entities {
class TextMessage;
}

namespace halvex_server_core {

class DataSyncRequiredEventSender;
class HalvexServer;
class RoomRecipientIndex;
class ServerPropertyChangedEngineEventHandler;
class UserSession;

// The server's one listener on the engine: every change, whoever made it,
// reaches the connected clients that may see it from here, as the event
// that carries the changed entity, as a request to resynchronise, or as an
// option-changed event. A new chat message goes to the connections of every
// member of its room, its author's sending connection included.
//
// Each event is encoded once for all its recipients; the engine's event
// lives only during the call, so nothing of it is kept. The recipients of a
// room's messages and attachments are kept per room between its events.
class EngineEventHandler : public QObject
{
public:
    static constexpr int sessionDeletionDelayMillis = 1000;

    // The server's engine must exist and outlive the handler.
    explicit EngineEventHandler(HalvexServer *server);

private:
    void onEngineEvent(const engine::EngineEvent &event);
    void handle(const engine::UserCreatedEngineEvent &event);
    void handle(const engine::UserUpdatedEngineEvent &event);
    void handleUserPictureEvent(qint64 userId);
    void handleTextMessageCreated(const persistent_data_entities::TextMessage &textMessage);
    // One push per eligible session of the room's members; the title and
    // body are built once for the message.
    void enqueueTextMessagePushNotifications(const persistent_data_entities::TextMessage &textMessage);
    // A session with a client device token, not the author's, of a member
    // who has not muted the room.
    bool isEligibleForTextMessagePushNotification(const UserSession *session,
                                                  const persistent_data_entities::TextMessage &textMessage);
    void handle(const engine::AttachmentUpdatedEngineEvent &event);
    void handle(const engine::AttachmentDeletedEngineEvent &event);
    void resynchronise(const QList<qint64> &userIds);
    void forgetRoomRecipients(const engine::EngineEvent &event);

    HalvexServer *m_server;
    DataSyncRequiredEventSender *m_dataSyncRequiredEventSender;
    ServerPropertyChangedEngineEventHandler *m_serverPropertyChangedEngineEventHandler;
    RoomRecipientIndex *m_roomRecipients;
};

} // namespace halvex_server_core
