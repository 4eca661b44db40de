/*
 * Computes the permissions a user really holds, globally and in a room. Global permissions layer
 * the server's basic set under the user's personal set, while room permissions depend on room
 * type, moderator role and layers. Both results then have Inherited turned into Denied and pass
 * through a dependency table, where a denied capability denies those that rest on it.
 */
#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "permissions/GlobalPermissionsLayers.h"
#include "permissions/RoomPermissionsLayers.h"

#include <array>
#include <initializer_list>
#include <tuple>

using namespace persistent_data_entities;

namespace permission_watchers {

namespace {

// The blob key of each field, usable in tables.
enum GlobalKey {
// Each field becomes an enumerator whose value is its blob key, so keys can index the state arrays
// below.
#define HALVEX_GLOBAL_KEY(key, field) field = key,
    HALVEX_GLOBAL_PERMISSIONS_FIELDS(HALVEX_GLOBAL_KEY)
#undef HALVEX_GLOBAL_KEY
};

enum RoomKey {
#define HALVEX_ROOM_KEY(key, field) field = key,
    HALVEX_ROOM_PERMISSIONS_FIELDS(HALVEX_ROOM_KEY)
#undef HALVEX_ROOM_KEY
};

// A capability and what it takes with it when it is denied.
template<typename Key> struct Dependency
{
    Key capability;
    // Each of these is set to Denied when capability ends up Denied.
    std::initializer_list<Key> dependents;
};

// Applied in this order, each on the values the previous one left.
constexpr Dependency<RoomKey> roomDependencies[] = {
    {canSendTextMessagesInMainThread,
     {canEditOrDeleteOwnTextMessagesInMainThread,
      canAttachOrDeleteFilesInOwnTextMessagesInMainThread, canSendFilesIntoRoomInMainThread,
      canCreateIssues, canCreateMeetings}},
    {canEditOrDeleteOwnTextMessagesInMainThread,
     {canAttachOrDeleteFilesInOwnTextMessagesInMainThread}},
    {canSendTextMessagesInDiscussion,
     {canEditOrDeleteOwnTextMessagesInDiscussion,
      canAttachOrDeleteFilesInOwnTextMessagesInDiscussion, canSendFilesIntoRoomInDiscussion}},
    {canEditOrDeleteOwnTextMessagesInDiscussion,
     {canAttachOrDeleteFilesInOwnTextMessagesInDiscussion}},
    {canUseIntercom,
     {canIntercomListen, canIntercomTalk, canIntercomWatchVideo, canIntercomStreamVideo,
      canRecordMeetings}},
};

// Renewing the Web API token is denied whenever changing the password is.
constexpr Dependency<GlobalKey> globalDependencies[] = {
    {canChangePassword, {canRenewWebApiAccessToken}},
};

// Inherited read as Denied, then the dependencies applied.
template<typename Set, typename Key, std::size_t count>
Set resolved(const Set &set, const Dependency<Key> (&dependencies)[count])
{
    std::array<PermissionState, Set::count> states;
    // Keys are read as 1 through count and stored at index key - 1.
    for (int key = 1; key <= Set::count; ++key) {
        const PermissionState state = set.stateOfKey(key);
        // Anything but Granted, Inherited included, becomes Denied.
        states[key - 1] = state == PermissionState::Granted ? state : PermissionState::Denied;
    }
    for (const Dependency<Key> &dependency : dependencies) {
        // Entries see earlier changes: with main-thread sending granted but editing denied,
        // sending and sending files stay granted, but attaching in one's own main-thread messages
        // is lost.
        if (states[dependency.capability - 1] != PermissionState::Denied)
            continue;
        for (Key dependent : dependency.dependents)
            states[dependent - 1] = PermissionState::Denied;
    }
    // Each of the count states is passed as one constructor argument to build the result.
    return std::apply([](auto... state) { return Set(state...); }, states);
}

RoomPermissions layeredRoomPermissions(const Room &room, const UserToRoomRelation &relation,
                                       engine::ServerPropertyEngine *serverProperties)
{
    // Private rooms use only the server's basic private set; room, personal layers and moderator
    // role are ignored.
    if (room.roomType() == RoomType::Private)
        return serverProperties->basicPrivateRoomPermissions();
    // Moderators of a public room get the basic public set as is, without the room's specific or
    // their personal layers.
    if (relation.properties().isModerator())
        return serverProperties->basicPublicRoomPermissions();
    RoomPermissionsLayers layers;
    // Layered from basic to personal; the room's specific layer is the only one appended with
    // true.
    layers.append(serverProperties->basicPublicRoomPermissions(), false);
    layers.append(room.properties().specificRoomPermissions(), true);
    layers.append(relation.properties().personalRoomPermissions(), false);
    return layers.resolve();
}

} // namespace

GlobalPermissions effectiveGlobalPermissions(qint64 userId, engine::Engine *engine)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return GlobalPermissions::allDenied();
    GlobalPermissionsLayers layers;
    layers.append(engine->serverPropertyEngine()->basicGlobalPermissions());
    layers.append(user.properties().personalGlobalPermissions());
    return resolved(layers.resolve(), globalDependencies);
}

RoomPermissions effectiveRoomPermissions(qint64 userId, qint64 roomId, engine::Engine *engine)
{
    const UserToRoomRelation relation
        = engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId,
                                                                                      roomId);
    // Non-members get nothing in the room, before the user or the room is looked up.
    if (relation.isNull())
        return RoomPermissions::allDenied();
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return RoomPermissions::allDenied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return RoomPermissions::allDenied();
    // An active administrator who is a member gets every room permission, skipping the layers and
    // the dependency table.
    if (user.isAdmin() && user.status() == UserStatus::Active)
        return RoomPermissions::allGranted();
    return resolveRoomPermissions(
        layeredRoomPermissions(room, relation, engine->serverPropertyEngine()));
}

// Runs the Inherited-to-Denied step and the room dependency table on any given set;
// effectiveRoomPermissions also goes through it.
RoomPermissions resolveRoomPermissions(const RoomPermissions &permissions)
{
    return resolved(permissions, roomDependencies);
}

} // namespace permission_watchers
