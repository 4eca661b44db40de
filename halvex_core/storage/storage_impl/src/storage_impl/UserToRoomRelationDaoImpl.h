/*
 * Declares the storage class for user-to-room relations. It implements the public relation DAO
 * interface and takes its SQL helpers from DaoImplBase by private inheritance, so those helpers do
 * not become part of the public interface. Each public method overrides one call of the interface,
 * and fromRow is the single row decoder they share.
 */
#pragma once

#include "storage/UserToRoomRelationDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// UserToRoomRelationDao over the table USER_TO_ROOM_RELATION.
class UserToRoomRelationDaoImpl : public storage::UserToRoomRelationDao, private DaoImplBase
{
public:
    // Creates the table and its indexes when missing; throws StorageException.
    explicit UserToRoomRelationDaoImpl(DaoImplNeeds *daoImplNeeds);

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
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds) override;
    persistent_data_entities::UserToRoomRelationMap selectAllUserToRoomRelations() override;
    persistent_data_entities::UserToRoomRelation
    findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    // The result holds the user itself as well as everyone sharing a room with it, and it still
    // holds the user when the user has no room.
    persistent_data_entities::FlatSet<qint64> userIdsByMutualRooms(qint64 userId) override;

private:
    // Static, so it can be passed by address to the base's select and find helpers.
    static persistent_data_entities::UserToRoomRelation fromRow(const RowReader &row);
};

} // namespace storage_impl
