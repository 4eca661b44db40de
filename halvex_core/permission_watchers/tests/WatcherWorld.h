/*
 * Shared fixture and helpers for the permission-watcher tests. SetUp builds a fresh in-memory
 * engine per test holding six users, two rooms and their memberships. The helpers write users,
 * rooms, memberships, the server's basic sets, messages and attachments straight through the
 * engine's sub-engines. permissionSet builds permission sets from one default state plus named
 * overrides, and answer and ask reduce a watcher's decision to a short string the tables compare.
 * A test changes the world with the helpers, then asks; the helpers need SetUp to have created the
 * engine first.
 */
#pragma once

#include "permission_watchers/Permission.h"

#include "engine_fakes/InMemoryEngine.h"

#include "attachments/Attachment.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "rooms/Room.h"
#include "text_messages/TextMessage.h"
#include "users/User.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>

// The fields of the permission sets by name, for building sets in tables.
enum class RoomKey {
// The fields macro hands over each field's key and name, giving one enumerator per field named
// like the field, with the key as its value.
#define HALVEX_TEST_ROOM_KEY(key, field) field = key,
    HALVEX_ROOM_PERMISSIONS_FIELDS(HALVEX_TEST_ROOM_KEY)
#undef HALVEX_TEST_ROOM_KEY
};

// The same construction is used for the global permission fields.
enum class GlobalKey {
#define HALVEX_TEST_GLOBAL_KEY(key, field) field = key,
    HALVEX_GLOBAL_PERMISSIONS_FIELDS(HALVEX_TEST_GLOBAL_KEY)
#undef HALVEX_TEST_GLOBAL_KEY
};

// A set whose named fields hold the given states and all others `rest`.
template<typename Set, typename Key>
Set permissionSet(
    persistent_data_entities::PermissionState rest,
    std::initializer_list<std::pair<Key, persistent_data_entities::PermissionState>> fields = {})
{
    // One state per constructor argument of the set, Set::count in all.
    std::array<persistent_data_entities::PermissionState, Set::count> states;
    states.fill(rest);
    for (const auto &[key, state] : fields)
        states[int(key) - 1] = state;
    // std::apply expands the array into the set's constructor arguments in index order, so the key
    // order must match the constructor's parameter order.
    return std::apply([](auto... state) { return Set(state...); }, states);
}

inline persistent_data_entities::RoomPermissions roomPermissions(
    persistent_data_entities::PermissionState rest,
    std::initializer_list<std::pair<RoomKey, persistent_data_entities::PermissionState>> fields
    = {})
{
    // The room-key form of permissionSet, so tables can name room fields with RoomKey.
    return permissionSet<persistent_data_entities::RoomPermissions>(rest, fields);
}

inline persistent_data_entities::GlobalPermissions globalPermissions(
    persistent_data_entities::PermissionState rest,
    std::initializer_list<std::pair<GlobalKey, persistent_data_entities::PermissionState>> fields
    = {})
{
    // The global-key form, for tables that name global fields with GlobalKey.
    return permissionSet<persistent_data_entities::GlobalPermissions>(rest, fields);
}

// "granted", "denied" or "denied: <text>": a decision in one comparable word.
inline QString answer(const permission_watchers::Permission &permission)
{
    if (permission.isGranted())
        return QStringLiteral("granted");
    // A denial with empty text becomes the bare word, so tables can expect plain "denied" where
    // the watcher gives no reason.
    return permission.text().isEmpty() ? QStringLiteral("denied")
                                       : QStringLiteral("denied: ") + permission.text();
}

// Short names for the states and the plain answers, for tables of cases.
inline constexpr persistent_data_entities::PermissionState D
    = persistent_data_entities::PermissionState::Denied;
inline constexpr persistent_data_entities::PermissionState G
    = persistent_data_entities::PermissionState::Granted;
inline constexpr persistent_data_entities::PermissionState I
    = persistent_data_entities::PermissionState::Inherited;
// These strings are exactly what answer returns, so they compare equal to its results.
inline const QString granted = QStringLiteral("granted");
inline const QString denied = QStringLiteral("denied");

// A small server in memory. The same cast of users belongs to a public and a
// private room, so that every rule can be read over role and room type:
//
//   admin (1)            active administrator, member of both rooms
//   moderator (2)        moderator of both memberships (meaningless in the private room)
//   member (3)           plain member of both
//   outsider (4)         active, in neither room
//   suspendedAdmin (5)   suspended administrator, member of both
//   suspended (6)        suspended plain user, member of both
//
// The basic permission sets start all Granted, as on a new server.
class WatcherWorld : public test_support::LogCapturingTest
{
public:
    static constexpr qint64 admin = 1;
    static constexpr qint64 moderator = 2;
    static constexpr qint64 member = 3;
    static constexpr qint64 outsider = 4;
    static constexpr qint64 suspendedAdmin = 5;
    static constexpr qint64 suspended = 6;
    // Id 99 is never added, which yields texts such as "User not found by userId=99.".
    static constexpr qint64 missingUser = 99;
    static constexpr qint64 publicRoom = 10;
    static constexpr qint64 privateRoom = 20;
    // Room 999 is never added.
    static constexpr qint64 missingRoom = 999;
    // Tables indexed in step with roles depend on this order.
    static constexpr std::array<qint64, 6> roles
        = {admin, moderator, member, outsider, suspendedAdmin, suspended};

    // Public, so that the rows of a table can build and change the world too.
    void SetUp() override
    {
        // The base SetUp runs first, before the world is built.
        LogCapturingTest::SetUp();
        // A new engine per test keeps one test's changes from reaching the next.
        m_engine = std::make_unique<engine_fakes::InMemoryEngine>();
        using persistent_data_entities::UserStatus;
        // Only the admin and the suspended admin are created with the admin flag.
        addUser(admin, UserStatus::Active, true);
        addUser(moderator, UserStatus::Active, false);
        addUser(member, UserStatus::Active, false);
        addUser(outsider, UserStatus::Active, false);
        addUser(suspendedAdmin, UserStatus::Suspended, true);
        addUser(suspended, UserStatus::Suspended, false);
        addRoom(publicRoom, persistent_data_entities::RoomType::Public);
        addRoom(privateRoom, persistent_data_entities::RoomType::Private);
        // The outsider is left out of both rooms. The moderator flag is set only for user 2, in
        // both rooms.
        for (qint64 roomId : {publicRoom, privateRoom}) {
            for (qint64 userId : {admin, moderator, member, suspendedAdmin, suspended})
                addMember(userId, roomId, userId == moderator);
        }
    }

    // The pointer is owned by m_engine and is valid until the next SetUp replaces the engine.
    engine::Engine *engine() { return m_engine.get(); }

    // Users are named "user" plus their id, for example user3. The other fields are empty or zero.
    void addUser(qint64 userId, const persistent_data_entities::UserStatus &status, bool isAdmin,
                 const persistent_data_entities::UserProperties &properties = {})
    {
        m_engine->userEngine()->createUser(persistent_data_entities::User(
            userId, QStringLiteral("user%1").arg(userId), {}, status, isAdmin, properties, 0, 0));
    }

    persistent_data_entities::User user(qint64 userId)
    {
        return m_engine->userEngine()->findUserByUserId(userId);
    }

    // The whole user is rebuilt with a regenerated name, so callers must pass the current status,
    // flag and properties for anything they do not mean to change.
    void updateUser(qint64 userId, const persistent_data_entities::UserStatus &status, bool isAdmin,
                    const persistent_data_entities::UserProperties &properties)
    {
        m_engine->userEngine()->updateUser(persistent_data_entities::User(
            userId, QStringLiteral("user%1").arg(userId), {}, status, isAdmin, properties, 0, 0));
    }

    // Reads the stored user and changes only its personal global set, keeping its status and admin
    // flag.
    void setPersonalGlobalPermissions(qint64 userId,
                                      const persistent_data_entities::GlobalPermissions &set)
    {
        const persistent_data_entities::User old = user(userId);
        persistent_data_entities::UserProperties properties = old.properties();
        properties.setPersonalGlobalPermissions(set);
        updateUser(userId, old.status(), old.isAdmin(), properties);
    }

    void addRoom(qint64 roomId, const persistent_data_entities::RoomType &type,
                 const persistent_data_entities::RoomProperties &properties = {})
    {
        // The room is created with an empty second argument.
        m_engine->roomEngine()->createRoom(
            persistent_data_entities::Room(roomId, type, QStringLiteral("room%1").arg(roomId),
                                           properties, 0, 0),
            {});
    }

    // Keeps the stored type and name and replaces only the properties.
    void updateRoomProperties(qint64 roomId,
                              const persistent_data_entities::RoomProperties &properties)
    {
        const persistent_data_entities::Room old = m_engine->roomEngine()->findRoomByRoomId(roomId);
        m_engine->roomEngine()->updateRoom(persistent_data_entities::Room(
            roomId, old.roomType(), old.roomName(), properties, 0, 0));
    }

    // Replaces the room's specific set on top of its stored properties.
    void setSpecificRoomPermissions(qint64 roomId,
                                    const persistent_data_entities::RoomPermissions &set)
    {
        persistent_data_entities::RoomProperties properties
            = m_engine->roomEngine()->findRoomByRoomId(roomId).properties();
        properties.setSpecificRoomPermissions(set);
        updateRoomProperties(roomId, properties);
    }

    // With no personal set given, the membership gets a default-constructed RoomPermissions.
    void addMember(qint64 userId, qint64 roomId, bool isModerator = false,
                   const persistent_data_entities::RoomPermissions &personal = {})
    {
        m_engine->userToRoomRelationEngine()->createUserToRoomRelation(
            membership(userId, roomId, isModerator, personal));
    }

    // The membership is rewritten whole, so its moderator flag and personal set must both be
    // passed again.
    void updateMember(qint64 userId, qint64 roomId, bool isModerator,
                      const persistent_data_entities::RoomPermissions &personal = {})
    {
        m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(
            membership(userId, roomId, isModerator, personal));
    }

    void removeMember(qint64 userId, qint64 roomId)
    {
        m_engine->userToRoomRelationEngine()->deleteUserToRoomRelation(userId, roomId);
    }

    void setBasicPublicRoomPermissions(const persistent_data_entities::RoomPermissions &set)
    {
        // These setters replace the server-wide basic set for every room of that type until the
        // next call.
        m_engine->serverPropertyEngine()->setBasicPublicRoomPermissions(set);
    }

    void setBasicPrivateRoomPermissions(const persistent_data_entities::RoomPermissions &set)
    {
        m_engine->serverPropertyEngine()->setBasicPrivateRoomPermissions(set);
    }

    void setBasicGlobalPermissions(const persistent_data_entities::GlobalPermissions &set)
    {
        m_engine->serverPropertyEngine()->setBasicGlobalPermissions(set);
    }

    // A message of the owner in the room; a reply in a discussion when
    // parentTextMessageId is above 0.
    void addTextMessage(qint64 textMessageId, qint64 ownerUserId, qint64 roomId,
                        qint64 parentTextMessageId = 0,
                        const persistent_data_entities::TextMessageType &type
                        = persistent_data_entities::TextMessageType::Regular,
                        const QList<qint64> &issueAssignees = {})
    {
        // The properties carry only the issue assignees; the markup, text and zero fields are
        // fixed.
        persistent_data_entities::TextMessageProperties properties;
        properties.setIssueAssignees(issueAssignees);
        m_engine->textMessageEngine()->createTextMessage(persistent_data_entities::TextMessage(
            textMessageId, ownerUserId, roomId, parentTextMessageId, type,
            persistent_data_entities::TextMarkupType::TextPlain, QStringLiteral("text"), properties,
            0, 0));
    }

    void addAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId)
    {
        // Each attachment is added in the Initial state, named "file.txt".
        m_engine->attachmentEngine()->createAttachment(persistent_data_entities::Attachment(
            attachmentId, textMessageId, roomId, persistent_data_entities::AttachmentState::Initial,
            QStringLiteral("file.txt"), 4, {}, {}, 0, 0));
    }

    // The decision of a watcher built for the requester with the action's arguments.
    template<typename Watcher, typename... Arguments>
    QString ask(qint64 requesterUserId, const Arguments &...arguments)
    {
        // The watcher is built from the action's arguments, then the requester, the engine and a
        // null last argument. Only watchers whose constructors follow that order can be asked this
        // way. Argument types are deduced from the call, so a literal passes as int unless cast.
        return answer(Watcher(arguments..., requesterUserId, engine(), nullptr).permission());
    }

    static QString membershipText(qint64 userId, qint64 roomId)
    {
        // The denial expected when the user has no membership in the room, for example userId=4
        // and roomId=10 for the outsider in the public room.
        return QStringLiteral("denied: UserToRoomRelation not found by userId=%1 and roomId=%2.")
            .arg(userId)
            .arg(roomId);
    }

    // Made anew for each world.
    std::unique_ptr<engine_fakes::InMemoryEngine> m_engine;

private:
    // Builds a membership whose properties hold only the moderator flag and the personal room set.
    static persistent_data_entities::UserToRoomRelation
    membership(qint64 userId, qint64 roomId, bool isModerator,
               const persistent_data_entities::RoomPermissions &personal)
    {
        persistent_data_entities::UserToRoomRelationProperties properties;
        properties.setModerator(isModerator);
        properties.setPersonalRoomPermissions(personal);
        return persistent_data_entities::UserToRoomRelation(userId, roomId, properties);
    }
};

using persistent_data_entities::PermissionState;
