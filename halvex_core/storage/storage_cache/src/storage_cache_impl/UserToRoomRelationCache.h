#pragma once

#include "storage/UserToRoomRelationDao.h"

#include <QHash>

#include <functional>

namespace storage_cache_impl {

// Remembers the answers of the membership reads by their arguments, empty
// answers included (a missing relation excepted), and forgets everything at
// every write: memberships change rarely and are read on every message. A
// new set of a relation's properties keeps the member sets.
class UserToRoomRelationCache : public storage::UserToRoomRelationDao
{
public:
    // Called after a write with the users whose room memberships it changed.
    using MembershipsChanged = std::function<void(const persistent_data_entities::FlatSet<qint64> &)>;

    // The DAO is not owned.
    explicit UserToRoomRelationCache(storage::UserToRoomRelationDao *dao);

    // Whoever derives data from memberships learns of each change here.
    void setMembershipsChangedListener(const MembershipsChanged &listener);

    void
    insertUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation) override;
    void
    updateUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation) override;
    void deleteAllUserToRoomRelationsByUserId(qint64 userId) override;
    void deleteAllUserToRoomRelationsByRoomId(qint64 roomId) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByUserId(qint64 userId) override;
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    // Assembled from the remembered per-room answers, never the DAO's own query.
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds) override;
    // Always asks the DAO; nothing is remembered.
    persistent_data_entities::UserToRoomRelationMap selectAllUserToRoomRelations() override;
    persistent_data_entities::UserToRoomRelation
    findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    // For a member of one room, the set of that room's members, one for all
    // of them; for a member of several, the union of their sets, remembered
    // for nobody; for a user in no room, the DAO's answer.
    persistent_data_entities::FlatSet<qint64> userIdsByMutualRooms(qint64 userId) override;

    void clear();
    QString toString() const;

private:
    void membershipsChanged(const persistent_data_entities::FlatSet<qint64> &userIds);
    persistent_data_entities::FlatSet<qint64>
    roomMatesInOneRoom(qint64 userId,
                       const persistent_data_entities::UserToRoomRelationList &relations);
    persistent_data_entities::FlatSet<qint64> memberIdsOfRoom(qint64 roomId);
    // The relations themselves, not who is a member.
    void forgetRelations();

    storage::UserToRoomRelationDao *m_dao;
    persistent_data_entities::UserToRoomRelationMap m_byUserIdAndRoomIdCache;
    // The answers for users in at most one room.
    QHash<qint64, persistent_data_entities::FlatSet<qint64>> m_userIdsByMutualRoomsCache;
    QHash<qint64, persistent_data_entities::UserToRoomRelationList> m_byUserIdCache;
    QHash<qint64, persistent_data_entities::UserToRoomRelationList> m_byRoomIdCache;
    // The ids in m_byRoomIdCache's lists, for the room mates' answers.
    QHash<qint64, persistent_data_entities::FlatSet<qint64>> m_memberIdsByRoomIdCache;
    MembershipsChanged m_membershipsChanged;
};

} // namespace storage_cache_impl
