/*
 * Checks three engine observers against an in-memory engine. ServerPropertyWatcher signals only
 * for its own property type. RoomsDisplayNamesWatcher names rooms by type and viewer, refreshes
 * only names already asked for, and falls back to the id for a deleted room.
 * UsersToRoomsChartBuilder collects the users and rooms visible to a target user. The helpers
 * create users with a nickname, rename them, and create rooms with their members through the
 * engine, so the watchers see the same events as in use. Tests read the captured log for critical
 * lines.
 */
#include "engine/RoomsDisplayNamesWatcher.h"
#include "engine/ServerPropertyWatcher.h"
#include "engine/UsersToRoomsChartBuilder.h"

#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine_fakes/InMemoryEngine.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QPair>

using namespace engine;
using namespace persistent_data_entities;

namespace {

class EngineWatcherTest : public test_support::LogCapturingTest
{
protected:
    // The last-modified time is 100 plus the id, so user 1 has 101, which the chart test checks.
    void addUser(qint64 userId, const QString &nickname, bool isAdmin = false)
    {
        UserProperties properties;
        properties.setNickname(nickname);
        m_engine.userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), {},
                                               UserStatus::Active, isAdmin, properties, 0,
                                               100 + userId));
    }

    // Rebuilds the user with the same name, status and admin flag and the new nickname. The
    // timestamps are 0, since the update does not need them.
    void renameUser(qint64 userId, const QString &nickname)
    {
        User user = m_engine.userEngine()->findUserByUserId(userId);
        UserProperties properties = user.properties();
        properties.setNickname(nickname);
        m_engine.userEngine()->updateUser(
            User(userId, user.userName(), {}, user.status(), user.isAdmin(), properties, 0, 0));
    }

    // The last-modified time is 200 plus the id, so room 10 has 210.
    void addRoom(qint64 roomId, const RoomType &type, const QString &name,
                 const QList<qint64> &members)
    {
        UserToRoomRelationList relations;
        for (qint64 userId : members)
            relations.append(UserToRoomRelation(userId, roomId, {}));
        m_engine.roomEngine()->createRoom(Room(roomId, type, name, {}, 0, 200 + roomId), relations);
    }

    engine_fakes::InMemoryEngine m_engine;
};

// The watcher follows BasicPublicRoomPermissions only. A change to the private permissions and a
// new user leave the count at 0. Each of the two public changes, denied and then granted, counts
// once.
TEST_F(EngineWatcherTest, ServerPropertyWatcherSignalsOnlyItsOwnType)
{
    ServerPropertyWatcher watcher(ServerPropertyType::BasicPublicRoomPermissions, &m_engine,
                                  nullptr);
    int changes = 0;
    QObject::connect(&watcher, &ServerPropertyWatcher::serverPropertyChanged, [&] { ++changes; });

    m_engine.serverPropertyEngine()->setBasicPrivateRoomPermissions(RoomPermissions::allDenied());
    addUser(1, QStringLiteral("Ann"));
    EXPECT_EQ(changes, 0);
    m_engine.serverPropertyEngine()->setBasicPublicRoomPermissions(RoomPermissions::allDenied());
    m_engine.serverPropertyEngine()->setBasicPublicRoomPermissions(RoomPermissions::allGranted());
    EXPECT_EQ(changes, 2);
}

// In the two-member private room each viewer sees the other's nickname. The private room whose
// only member is the viewer falls back to its id, "2". The public name "  Lobby " is shown with
// its spaces. The blank public name " " gives the members' nicknames joined by ", ", the same for
// both viewers. instance returns one watcher per engine, parented to it and named.
TEST_F(EngineWatcherTest, DisplayNamesByRoomTypeAndViewer)
{
    addUser(5, QStringLiteral("Eve"));
    addUser(7, QStringLiteral("Gus"));
    addRoom(1, RoomType::Private, {}, {5, 7});
    addRoom(2, RoomType::Private, {}, {5});
    addRoom(3, RoomType::Public, QStringLiteral("  Lobby "), {5, 7});
    addRoom(4, RoomType::Public, QStringLiteral(" "), {5, 7});
    RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(&m_engine);
    EXPECT_EQ(RoomsDisplayNamesWatcher::instance(&m_engine), watcher);
    EXPECT_EQ(watcher->parent(), &m_engine);
    EXPECT_EQ(watcher->objectName(), "RoomsDisplayNamesWatcher");

    const struct
    {
        qint64 roomId;
        qint64 viewer;
        const char *name;
    } cases[] = {
        {1, 5, "Gus"},      {1, 7, "Eve"},      {2, 5, "2"},        {3, 5, "  Lobby "},
        {3, 7, "  Lobby "}, {4, 5, "Eve, Gus"}, {4, 7, "Eve, Gus"},
    };
    // On failure the message names the room and the viewer.
    for (const auto &c : cases)
        EXPECT_EQ(watcher->roomDisplayName(c.roomId, c.viewer), QString::fromLatin1(c.name))
            << c.roomId << " for " << c.viewer;
    EXPECT_EQ(criticalCount(), 0);
}

// Five names are asked for before the rename. (1, 5) shows Gus, (2, 5) and (2, 6) list every
// member, and (3, 6) shows Gus, so all four are signalled. (1, 7) shows Eve and is not signalled.
// (3, 7) was never asked for, so it gets no signal either.
TEST_F(EngineWatcherTest, RenamingAUserRefreshesOnlyTheNamesAskedFor)
{
    addUser(5, QStringLiteral("Eve"));
    addUser(6, QStringLiteral("Fay"));
    addUser(7, QStringLiteral("Gus"));
    addRoom(1, RoomType::Private, {}, {5, 7});
    addRoom(2, RoomType::Public, {}, {5, 6, 7});
    addRoom(3, RoomType::Private, {}, {6, 7});
    RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(&m_engine);
    QList<QPair<qint64, qint64>> changes;
    QObject::connect(watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged,
                     [&](qint64 roomId, qint64 viewer) {
                         changes.append({roomId, viewer});
                     });
    watcher->roomDisplayName(1, 5);
    watcher->roomDisplayName(1, 7);
    watcher->roomDisplayName(2, 5);
    watcher->roomDisplayName(2, 6);
    watcher->roomDisplayName(3, 6);

    renameUser(7, QStringLiteral("Guy"));
    EXPECT_EQ(changes, (QList<QPair<qint64, qint64>> {{1, 5}, {2, 6}, {2, 5}, {3, 6}}));
    EXPECT_EQ(watcher->roomDisplayName(1, 5), "Guy");
    EXPECT_EQ(watcher->roomDisplayName(1, 7), "Eve");
    EXPECT_EQ(watcher->roomDisplayName(2, 6), "Eve, Fay, Guy");

    // Membership changes leave kept names alone until the room changes.
    changes.clear();
    // Removing user 6 from room 2 neither signals nor changes the kept name. Only the room update
    // recomputes it, and then only viewer 5 is signalled, with the new list "Eve, Guy".
    m_engine.userToRoomRelationEngine()->deleteUserToRoomRelation(6, 2);
    EXPECT_EQ(watcher->roomDisplayName(2, 5), "Eve, Fay, Guy");
    m_engine.roomEngine()->updateRoom(m_engine.roomEngine()->findRoomByRoomId(2));
    EXPECT_EQ(changes, (QList<QPair<qint64, qint64>> {{2, 5}}));
    EXPECT_EQ(watcher->roomDisplayName(2, 5), "Eve, Guy");
}

TEST_F(EngineWatcherTest, ADeletedRoomIsForgottenAndThenNamedByItsId)
{
    addUser(5, QStringLiteral("Eve"));
    addUser(7, QStringLiteral("Gus"));
    addRoom(1, RoomType::Private, {}, {5, 7});
    RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(&m_engine);
    // Asked once while the room exists, so the watcher keeps a name that the deletion must drop.
    EXPECT_EQ(watcher->roomDisplayName(1, 5), "Gus");
    m_engine.roomEngine()->deleteRoom(1);
    // After the deletion, the watcher looks the room up again, logs "Room not found" once and
    // returns the id "1". The expected log line starts with a quote mark.
    EXPECT_EQ(watcher->roomDisplayName(1, 5), "1");
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("\"Room not found by roomId=1.\"")), 1);
}

// Users 1 to 6 have empty nicknames, and user 6 is the admin. Public room 10 holds users 1 to 4
// and private room 11 holds users 5 and 6. User 4 writes in room 10 and then leaves it. For user 1
// the chart holds users 1 to 4 with 101 to 104, so 4 stays visible after leaving, but only room
// 10, with 210, and its members 1 to 3. The admin sees all six users, only room 11 and two
// relations. User 4 sees only itself, and the unknown user 99 gets a chart that is not null but
// empty, plus one critical line.
TEST_F(EngineWatcherTest, ChartHoldsTheVisibleUsersAndTheTargetsRooms)
{
    for (qint64 userId = 1; userId <= 6; ++userId)
        addUser(userId, QString(), userId == 6);
    addRoom(10, RoomType::Public, QStringLiteral("Team"), {1, 2, 3, 4});
    addRoom(11, RoomType::Private, {}, {5, 6});
    m_engine.textMessageEngine()->createNewTextMessage(
        4, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hi"), {});
    m_engine.userToRoomRelationEngine()->deleteUserToRoomRelation(4, 10);

    const UsersToRoomsChart chart = UsersToRoomsChartBuilder(1, &m_engine).build();
    EXPECT_FALSE(chart.isNull());
    EXPECT_EQ(chart.targetUserId(), 1);
    EXPECT_EQ(chart.userIdToLastModifiedPairs(),
              (QMap<qint64, qint64> {{1, 101}, {2, 102}, {3, 103}, {4, 104}}));
    EXPECT_EQ(chart.roomIdToLastModifiedPairs(), (QMap<qint64, qint64> {{10, 210}}));
    EXPECT_EQ(chart.userToRoomRelations().roomIdToUserIds(),
              (QMap<qint64, QList<qint64>> {{10, {1, 2, 3}}}));

    const UsersToRoomsChart ofAdmin = UsersToRoomsChartBuilder(6, &m_engine).build();
    EXPECT_EQ(ofAdmin.userIdToLastModifiedPairs().keys(), (QList<qint64> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ofAdmin.roomIdToLastModifiedPairs().keys(), QList<qint64> {11});
    EXPECT_EQ(ofAdmin.userToRoomRelations().size(), 2);

    const UsersToRoomsChart ofLoner = UsersToRoomsChartBuilder(4, &m_engine).build();
    EXPECT_EQ(ofLoner.userIdToLastModifiedPairs().keys(), QList<qint64> {4});
    EXPECT_TRUE(ofLoner.roomIdToLastModifiedPairs().isEmpty());
    EXPECT_TRUE(ofLoner.userToRoomRelations().isEmpty());
    EXPECT_EQ(criticalCount(), 0);

    const UsersToRoomsChart ofNobody = UsersToRoomsChartBuilder(99, &m_engine).build();
    EXPECT_FALSE(ofNobody.isNull());
    EXPECT_TRUE(ofNobody.userIdToLastModifiedPairs().isEmpty());
    EXPECT_TRUE(ofNobody.roomIdToLastModifiedPairs().isEmpty());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("\"User not found by userId=99.\"")), 1);
}

} // namespace
