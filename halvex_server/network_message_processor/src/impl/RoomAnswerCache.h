#pragma once

#include "rooms/RoomSet.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

#include "framework/SharedBodyTail.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

namespace client_server_protocol {
class Response;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace network_message_processor_impl {

// The answer to "this room with its members", the same for every member
// who asks, built and encoded once per state of the room: when a large
// room's members open it together, the server reads and serializes its
// member list once instead of once per member, and the answers waiting for
// their sockets share one copy.
//
// A change of the room or of any of its memberships, a deleted user and a
// rolled-back write drop what was kept, so the next requester sees the
// change. What is kept is bounded in bytes; the oldest room goes first.
//
// One per engine, its child, found or made by instance(). Main thread only.
class RoomAnswerCache : public QObject
{
    Q_OBJECT

public:
    // Encoded bytes over all rooms before the oldest is dropped, counted
    // plain: a room kept only compressed, as most clients take it, holds
    // less.
    static constexpr qsizetype maxKeptBytes = 64 * 1024 * 1024;
    // An answer at least this large asks for the freed memory to be given
    // back once its flood is over.
    static constexpr qsizetype largeAnswerBytes = 256 * 1024;

    static RoomAnswerCache *instance(engine::Engine *engine);

    // The RoomsByRoomIdsResponse for the one room, which the caller has found
    // the requester to be a member of; the caller takes it.
    client_server_protocol::Response *answer(int requestId, qint64 roomId);

private slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    struct Answer
    {
        persistent_data_entities::RoomSet rooms;
        persistent_data_entities::UserToRoomRelationList memberships;
        client_server_protocol::SharedBodyTailPointer encodedFields;
    };

    explicit RoomAnswerCache(engine::Engine *engine);

    static qsizetype keptBytesOf(const Answer &answer);

    const Answer &keptAnswer(qint64 roomId);
    void keep(qint64 roomId, const Answer &answer);
    void forget(qint64 roomId);
    void forgetAll();

    engine::Engine *m_engine;
    QHash<qint64, Answer> m_answers;
    // Oldest first.
    QList<qint64> m_keptOrder;
    qsizetype m_keptBytes = 0;
};

} // namespace network_message_processor_impl
