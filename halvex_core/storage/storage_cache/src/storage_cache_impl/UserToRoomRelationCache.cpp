#include "storage_cache_impl/UserToRoomRelationCache.h"

#include "prime/ToStringBuilder.h"
#include "storage_cache_impl/ReadThrough.h"

#include <algorithm>
#include <iterator>

using namespace persistent_data_entities;

namespace storage_cache_impl {

namespace {

FlatSet<qint64> oneUser(qint64 userId)
{
    return FlatSet<qint64>(QList<qint64> {userId});
}

// A member of several rooms gets their union made anew at each call rather
// than a copy of his own: remembered per user, an "everyone" room plus a
// department room each grew with the square of the everyone room. The merge
// costs no more than what every caller then does with each id.
FlatSet<qint64> unionOfIdSets(const QList<FlatSet<qint64>> &sets)
{
    QList<qint64> merged;
    for (const FlatSet<qint64> &set : sets) {
        QList<qint64> next;
        next.reserve(merged.size() + set.size());
        std::set_union(merged.cbegin(), merged.cend(), set.begin(), set.end(),
                       std::back_inserter(next));
        merged.swap(next);
    }
    FlatSet<qint64> result;
    // Ascending already: each insert is an append.
    for (qint64 id : std::as_const(merged))
        result.insert(id);
    return result;
}

} // namespace

UserToRoomRelationCache::UserToRoomRelationCache(storage::UserToRoomRelationDao *dao)
    : m_dao(dao)
{
}

void UserToRoomRelationCache::setMembershipsChangedListener(const MembershipsChanged &listener)
{
    m_membershipsChanged = listener;
}

void UserToRoomRelationCache::insertUserToRoomRelation(const UserToRoomRelation &relation)
{
    m_dao->insertUserToRoomRelation(relation);
    clear();
    membershipsChanged(oneUser(relation.userId()));
}

void UserToRoomRelationCache::updateUserToRoomRelation(const UserToRoomRelation &relation)
{
    // Only the properties change, never who is a member: the member sets
    // stay. Flushed with the rest, they cost a member of N rooms N queries
    // at each room flag he set, for his room mates.
    m_dao->updateUserToRoomRelation(relation);
    forgetRelations();
}

void UserToRoomRelationCache::deleteAllUserToRoomRelationsByUserId(qint64 userId)
{
    m_dao->deleteAllUserToRoomRelationsByUserId(userId);
    clear();
    membershipsChanged(oneUser(userId));
}

void UserToRoomRelationCache::deleteAllUserToRoomRelationsByRoomId(qint64 roomId)
{
    // Read before the delete: afterwards nobody is a member any more.
    const FlatSet<qint64> members = selectUserToRoomRelationsByRoomId(roomId).userIds();
    m_dao->deleteAllUserToRoomRelationsByRoomId(roomId);
    clear();
    membershipsChanged(members);
}

void UserToRoomRelationCache::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId,
                                                                        qint64 roomId)
{
    m_dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    clear();
    membershipsChanged(oneUser(userId));
}

UserToRoomRelationList UserToRoomRelationCache::selectUserToRoomRelationsByUserId(qint64 userId)
{
    return readThrough(&m_byUserIdCache, userId, [this](qint64 id) {
        return m_dao->selectUserToRoomRelationsByUserId(id);
    });
}

UserToRoomRelationList UserToRoomRelationCache::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    return readThrough(&m_byRoomIdCache, roomId, [this](qint64 id) {
        return m_dao->selectUserToRoomRelationsByRoomId(id);
    });
}

UserToRoomRelationList
UserToRoomRelationCache::selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds)
{
    UserToRoomRelationMap relations;
    for (qint64 roomId : roomIds)
        relations.insert(selectUserToRoomRelationsByRoomId(roomId));
    return relations.values();
}

UserToRoomRelationMap UserToRoomRelationCache::selectAllUserToRoomRelations()
{
    return m_dao->selectAllUserToRoomRelations();
}

UserToRoomRelation UserToRoomRelationCache::findUserToRoomRelationByUserIdAndRoomId(qint64 userId,
                                                                                  qint64 roomId)
{
    if (m_byUserIdAndRoomIdCache.contains(userId, roomId))
        return m_byUserIdAndRoomIdCache.value(userId, roomId);
    const UserToRoomRelation relation = m_dao->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    if (!relation.isNull())
        m_byUserIdAndRoomIdCache.insert(relation);
    return relation;
}

FlatSet<qint64> UserToRoomRelationCache::userIdsByMutualRooms(qint64 userId)
{
    const UserToRoomRelationList relations = selectUserToRoomRelationsByUserId(userId);
    if (relations.size() <= 1) {
        return readThrough(&m_userIdsByMutualRoomsCache, userId, [this, &relations](qint64 id) {
            return roomMatesInOneRoom(id, relations);
        });
    }
    QList<FlatSet<qint64>> roomMembers;
    roomMembers.reserve(relations.size());
    for (const UserToRoomRelation &relation : relations)
        roomMembers.append(memberIdsOfRoom(relation.roomId()));
    return unionOfIdSets(roomMembers);
}

// Every member of a large room asks for his room mates (a client's presence
// request does at login), and a set of its own for each of them grew with
// the square of the room: 200 MB for 5,000 members. The members of one room
// share that room's set instead.
FlatSet<qint64> UserToRoomRelationCache::roomMatesInOneRoom(qint64 userId,
                                                            const UserToRoomRelationList &relations)
{
    if (relations.isEmpty())
        return m_dao->userIdsByMutualRooms(userId);
    return memberIdsOfRoom(relations.first().roomId());
}

FlatSet<qint64> UserToRoomRelationCache::memberIdsOfRoom(qint64 roomId)
{
    return readThrough(&m_memberIdsByRoomIdCache, roomId, [this](qint64 id) {
        return selectUserToRoomRelationsByRoomId(id).userIds();
    });
}

void UserToRoomRelationCache::clear()
{
    forgetRelations();
    m_userIdsByMutualRoomsCache = {};
    m_memberIdsByRoomIdCache = {};
}

void UserToRoomRelationCache::forgetRelations()
{
    m_byUserIdAndRoomIdCache.clear();
    m_byUserIdCache = {};
    m_byRoomIdCache = {};
}

QString UserToRoomRelationCache::toString() const
{
    return ToStringBuilder(QStringLiteral("UserToRoomRelationCache"))
        .addInt64(QStringLiteral("m_byUserIdAndRoomIdCache.size()"), m_byUserIdAndRoomIdCache.size())
        .addInt64(QStringLiteral("m_userIdsByMutualRoomsCache.size()"),
                  m_userIdsByMutualRoomsCache.size())
        .addInt64(QStringLiteral("m_byUserIdCache.size()"), m_byUserIdCache.size())
        .addInt64(QStringLiteral("m_byRoomIdCache.size()"), m_byRoomIdCache.size())
        .toString();
}

void UserToRoomRelationCache::membershipsChanged(const FlatSet<qint64> &userIds)
{
    if (m_membershipsChanged)
        m_membershipsChanged(userIds);
}

} // namespace storage_cache_impl
