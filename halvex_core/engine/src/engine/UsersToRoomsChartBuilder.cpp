/*
 * Builds the chart for one target user by reading the room, user, relation and text message
 * engines through the engine pointer. build() collects the target's rooms, asks chartUsers() for
 * the users the target may see, and turns both into id-to-last-modified maps together with every
 * membership of those rooms. chartUsers() gives all users to an administrator; anyone else gets
 * the members and writers of its rooms, each once, with the target added when it exists.
 */
#include "engine/UsersToRoomsChartBuilder.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include <algorithm>

using namespace persistent_data_entities;

namespace engine {

UsersToRoomsChart UsersToRoomsChartBuilder::build() const
{
    const RoomSet rooms = m_engine->roomEngine()->roomsByUserId(m_targetUserId);
    const QList<qint64> roomIds = rooms.roomIds().list();
    const User target = m_engine->userEngine()->findUserByUserId(m_targetUserId);
    // A missing target is only logged, with no early return; a chart is still built around its id.
    if (target.isNull())
        qCritical() << userNotFoundText(m_targetUserId);
    // QMap keeps the ids in ascending order, and a repeated id would simply overwrite its entry.
    QMap<qint64, qint64> userIdToLastModified;
    for (const User &user : chartUsers(target, roomIds))
        userIdToLastModified.insert(user.userId(), user.lastModifiedUtcMillis());
    QMap<qint64, qint64> roomIdToLastModified;
    for (const Room &room : rooms)
        roomIdToLastModified.insert(room.roomId(), room.lastModifiedUtcMillis());
    const UserToRoomRelationList relations
        = m_engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomIds(roomIds);
    return UsersToRoomsChart(m_targetUserId, userIdToLastModified, roomIdToLastModified,
                             UserToRoomRelationMap::fromList(relations));
}

UserSet UsersToRoomsChartBuilder::chartUsers(const User &target,
                                             const QList<qint64> &roomIds) const
{
    UserEngine *users = m_engine->userEngine();
    if (target.isAdmin())
        return users->allUsers();
    UserToRoomRelationEngine *memberships = m_engine->userToRoomRelationEngine();
    QList<qint64> userIds;
    for (qint64 roomId : roomIds)
        userIds += memberships->userIdsByRoomId(roomId);
    // Former members who wrote in the rooms are still shown with their messages.
    for (qint64 roomId : roomIds)
        userIds += m_engine->textMessageEngine()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId);
    // Sorting, then unique and erase, removes duplicates, so a user in two rooms or a member who
    // also wrote appears once; for example [5, 3, 5] becomes [3, 5].
    std::sort(userIds.begin(), userIds.end());
    userIds.erase(std::unique(userIds.begin(), userIds.end()), userIds.end());
    UserSet chartUsers = users->usersByUserIds(userIds);
    // Added even when the target is in no room, so it always sees itself; a null target is left
    // out.
    if (!target.isNull())
        chartUsers.insert(target);
    return chartUsers;
}

} // namespace engine
