/*
 * Gives each engine test a fresh StorageImpl file under the capturing test's temporary path and an
 * Engine created on it. The engine's announcements reach one connected lambda. It stores each
 * event's text in m_events and then passes the event to m_onEvent, so a test can react while the
 * engine is still working. storeUser and storeRoom write through the DAOs directly, so the data
 * they seed raises no events. TearDown deletes only the engine.
 */
#pragma once

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "storage/RoomDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include <QPointer>
#include <QStringList>

#include <functional>

// The engine over a real SQLite storage in a temporary folder, with every
// event it announces recorded as its text form.
class EngineFixture : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // The storage is created without a parent. EngineFrameTest checks that the engine becomes
        // its parent, which is why TearDown never deletes m_storage itself.
        m_storage
            = new storage_impl::StorageImpl(tempPath() + QStringLiteral("/engine.db"), nullptr);
        m_engine = engine::Engine::create(m_storage, nullptr);
        // Using the engine as the context object ends the connection when the engine is deleted,
        // so the lambda cannot run against a torn-down fixture.
        QObject::connect(m_engine, &engine::Engine::engineEvent, m_engine,
                         [this](const engine::EngineEvent &event) {
                             // The text is recorded before the hook runs. Events raised by the
                             // hook's own changes are therefore recorded after the event that
                             // caused them.
                             m_events.append(event.toString());
                             if (m_onEvent)
                                 m_onEvent(event);
                         });
    }

    void TearDown() override
    {
        // Deleting the engine also deletes the storage it owns.
        delete m_engine;
        LogCapturingTest::TearDown();
    }

    // The type names of the recorded events, in order.
    QStringList eventNames() const
    {
        // Each name is the text before the first '['. For example, "UserCreatedEngineEvent[]"
        // gives "UserCreatedEngineEvent". A text with no '[' is kept whole, because left(-1)
        // returns the entire string.
        QStringList names;
        for (const QString &text : m_events)
            names.append(text.left(text.indexOf(QLatin1Char('['))));
        return names;
    }

    persistent_data_entities::User storeUser(qint64 userId, const QString &userName,
                                             bool isAdmin = false)
    {
        const persistent_data_entities::User user = sampleUser(userId, userName, isAdmin);
        m_storage->userDao()->insertUser(user);
        return user;
    }

    void storeRoom(qint64 roomId, const QList<qint64> &memberIds,
                   persistent_data_entities::RoomType type
                   = persistent_data_entities::RoomType::Public)
    {
        // The room is named after its id, so room 5 becomes "Room 5", and gets fixed times 1 and
        // 2. One membership is then inserted per listed user. An empty list leaves the room
        // without members.
        m_storage->roomDao()->insertRoom(persistent_data_entities::Room(
            roomId, type, QStringLiteral("Room %1").arg(roomId), {}, 1, 2));
        for (qint64 userId : memberIds)
            m_storage->userToRoomRelationDao()->insertUserToRoomRelation(
                persistent_data_entities::UserToRoomRelation(userId, roomId, {}));
    }

    static persistent_data_entities::User sampleUser(qint64 userId, const QString &userName,
                                                     bool isAdmin = false)
    {
        // The email address and the password are both built from the name. The two times are 100
        // and 200 plus the id, so user 1 gets 101 and 201.
        persistent_data_entities::UserProperties properties;
        properties.setEmailAddress(userName + QStringLiteral("@example.org"));
        return persistent_data_entities::User(
            userId, userName, persistent_data_entities::User::passwordHashFromPassword(userName),
            persistent_data_entities::UserStatus::Active, isAdmin, properties, 100 + userId,
            200 + userId);
    }

    storage_impl::StorageImpl *m_storage = nullptr;
    engine::Engine *m_engine = nullptr;
    QStringList m_events;
    // Called for every event after it is recorded.
    std::function<void(const engine::EngineEvent &)> m_onEvent;
};
