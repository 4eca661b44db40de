/*
 * Manages rooms and their membership relations: validated creation, private rooms between two
 * users, updates, deletion of a room with everything under it, and clearing part of its chat
 * history. Each write with several steps runs inside AtomicOperations::run and ends with one
 * announced event. Reads go straight to the DAOs. Deletion and clearing first remove the upload
 * and download tasks of the affected attachments through the sibling engines, then the attachments
 * and messages. Membership queries work on each user's room ids taken from the relation DAO.
 */
#include "engine_impl/RoomEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/AttachmentDownloadTaskEngine.h"
#include "engine/AttachmentUploadTaskEngine.h"
#include "engine/ChatHistoryClearedEngineEvent.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomCreatedEngineEvent.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomUpdatedEngineEvent.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "storage/AttachmentDao.h"
#include "storage/RoomDao.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"

#include "prime/Clock.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace engine_impl {

RoomEngineImpl::RoomEngineImpl(storage::Storage *storage, engine::Engine *engine)
    : RoomEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

qint64 RoomEngineImpl::nextRoomId()
{
    return m_storage->roomDao()->nextRoomId();
}

// Inserts the room and every relation and announces one RoomCreatedEngineEvent, all in a single
// run call. Nothing is written when isCreatable refuses.
void RoomEngineImpl::createRoom(const Room &room, const UserToRoomRelationList &relations)
{
    if (!isCreatable(room, relations))
        return;
    m_atomicOperations->run([&] {
        m_storage->roomDao()->insertRoom(room);
        for (const UserToRoomRelation &relation : relations)
            m_storage->userToRoomRelationDao()->insertUserToRoomRelation(relation);
        m_atomicOperations->announce(this, engine::RoomCreatedEngineEvent(room.roomId()));
    });
}

// Checks these rules in order and logs the first failure: the room is non-null, there is at least
// one relation, and no room with that id is stored. Each relation must then name a stored user and
// carry the room's id, and its user must not be listed before. Example: relations for users 4, 7
// and 4 fail on the third.
bool RoomEngineImpl::isCreatable(const Room &room, const UserToRoomRelationList &relations)
{
    if (room.isNull()) {
        qCritical().noquote() << "Wrong room argument:" << room.toString();
        return false;
    }
    if (relations.isEmpty()) {
        qCritical() << "Wrong userToRoomRelations argument: is empty";
        return false;
    }
    if (!findRoomByRoomId(room.roomId()).isNull()) {
        qCritical() << "Room already exists with roomId=" << room.roomId();
        return false;
    }
    FlatSet<qint64> listedUserIds;
    for (const UserToRoomRelation &relation : relations) {
        if (m_storage->userDao()->findUserByUserId(relation.userId()).isNull()) {
            qCritical() << "Wrong UserToRoomRelation: user not found by userId:"
                        << relation.userId();
            return false;
        }
        if (relation.roomId() != room.roomId()) {
            qCritical() << "Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()";
            return false;
        }
        if (listedUserIds.contains(relation.userId())) {
            qCritical() << "Wrong UserToRoomRelation: user listed twice:" << relation.userId();
            return false;
        }
        listedUserIds.insert(relation.userId());
    }
    return true;
}

// createRoom, called inside the outer run, still validates the room and both relations. So a
// missing userId1 is refused there, and equal ids are refused as a user listed twice.
void RoomEngineImpl::createPrivateRoom(qint64 userId1, qint64 userId2)
{
    if (m_storage->userDao()->findUserByUserId(userId2).isNull()) {
        qCritical() << "User not found by user-id=" << userId2;
        return;
    }
    if (m_engine->roomEngine()->privateRoomExists(userId1, userId2)) {
        qCritical() << "Private room already exists";
        return;
    }
    // Read once, so both timestamp arguments of the new room get the same millisecond value.
    const qint64 now = Clock::current().utcMillis();
    m_atomicOperations->run([&] {
        // nextRoomId is read inside run, just before the insert that uses it.
        const Room room(nextRoomId(), RoomType::Private, QString(), RoomProperties(), now, now);
        createRoom(room,
                   {UserToRoomRelation(userId1, room.roomId(), UserToRoomRelationProperties()),
                    UserToRoomRelation(userId2, room.roomId(), UserToRoomRelationProperties())});
    });
}

// Replaces the stored room as given and announces only its id; the room must already exist.
void RoomEngineImpl::updateRoom(const Room &room)
{
    if (findRoomByRoomId(room.roomId()).isNull()) {
        qCritical().noquote() << engine::roomNotFoundText(room.roomId());
        return;
    }
    m_storage->roomDao()->updateRoom(room);
    m_atomicOperations->announce(this, engine::RoomUpdatedEngineEvent(room.roomId()));
}

// Messages and attachments go in bulk, announced by the one room event; the
// rows that refer to others go first.
void RoomEngineImpl::deleteRoom(qint64 roomId)
{
    const Room room = findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical().noquote() << engine::roomNotFoundText(roomId);
        return;
    }
    qDebug().noquote() << "Start deleting the room:" << room.toString();
    m_atomicOperations->run([&] {
        // Members and attachment ids are read before anything is deleted, because both go into the
        // RoomDeletedEngineEvent and could not be found afterwards.
        const QList<qint64> usersToNotify = memberIds(roomId);
        // The keys of the room's id-to-last-modified map give every attachment id in the room.
        const QList<qint64> deletedAttachmentIds = m_storage->attachmentDao()
                                                       ->attachmentIdToLastModifiedMap(roomId)
                                                       .entityIdToLastModifiedUtcMillis.keys();
        deleteTransferTasks(deletedAttachmentIds);
        m_storage->attachmentDao()->deleteAttachmentsByRoomId(roomId);
        m_storage->textMessageDao()->deleteTextMessagesByRoomId(roomId);
        m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByRoomId(roomId);
        m_storage->roomDao()->deleteRoomByRoomId(roomId);
        // Checked after the delete; if the room is still found, no event is announced.
        if (!findRoomByRoomId(roomId).isNull()) {
            qCritical().noquote() << "Cannot delete room:" << room.toString();
            return;
        }
        qDebug().noquote() << "Room deleted successfully:" << room.toString();
        m_atomicOperations->announce(
            this, engine::RoomDeletedEngineEvent(roomId, deletedAttachmentIds, usersToNotify));
    });
}

// Each sibling engine deletes only the ids that have a task, and announces each deleted task
// itself.
void RoomEngineImpl::deleteTransferTasks(const QList<qint64> &attachmentIds)
{
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(
        attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(
        attachmentIds);
}

QList<qint64> RoomEngineImpl::memberIds(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()
        ->selectUserToRoomRelationsByRoomId(roomId)
        .userIds()
        .list();
}

void RoomEngineImpl::clearChatHistory(qint64 roomId, const TimeRange &timeRange)
{
    const Room room = findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical().noquote() << engine::roomNotFoundText(roomId);
        return;
    }
    qDebug().noquote() << "Start clearing chat history in:" << room.toString();
    // Ids are collected before run, so an empty list means no write and no event.
    const QList<qint64> textMessageIds = textMessageIdsToClear(roomId, timeRange);
    if (textMessageIds.isEmpty())
        return;
    m_atomicOperations->run([&] {
        storage::AttachmentDao *attachmentDao = m_storage->attachmentDao();
        // A set, so an attachment id met twice is passed on only once.
        FlatSet<qint64> attachmentIds;
        for (qint64 textMessageId : textMessageIds) {
            for (qint64 attachmentId :
                 attachmentDao->selectAttachmentsByTextMessageId(textMessageId).attachmentIds())
                attachmentIds.insert(attachmentId);
        }
        deleteTransferTasks(attachmentIds.list());
        // Each message's attachments are deleted before the message itself.
        for (qint64 textMessageId : textMessageIds) {
            attachmentDao->deleteAttachmentsByTextMessageId(textMessageId);
            m_storage->textMessageDao()->deleteTextMessageByTextMessageId(textMessageId);
        }
        // Members are read when the event is announced; clearing leaves the relations in place, so
        // these are the room's current members.
        m_atomicOperations->announce(
            this,
            engine::ChatHistoryClearedEngineEvent(roomId, attachmentIds.list(), memberIds(roomId)));
    });
}

// Example: the range covers top-level ids 10 to 20, and the chart has top-level 12 with replies 30
// and 31, plus top-level 25. The result is 30, 31, 12, with replies before their parent, and 25 is
// skipped.
QList<qint64> RoomEngineImpl::textMessageIdsToClear(qint64 roomId, const TimeRange &timeRange)
{
    const EntityIdRange range
        = m_storage->textMessageDao()->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(
            roomId, timeRange);
    // A null range yields an empty list, so clearChatHistory writes nothing.
    if (range.isNull())
        return {};
    // A discussion goes whole with its top-level message, later replies too.
    const DiscussionChart chart = m_engine->textMessageEngine()->discussionChartByRoomId(roomId);
    QList<qint64> textMessageIds;
    for (qint64 topLevelId : chart.topLevelTextMessageIds()) {
        if (!range.contains(topLevelId))
            continue;
        textMessageIds.append(chart.childTextMessageIds(topLevelId).list());
        textMessageIds.append(topLevelId);
    }
    return textMessageIds;
}

Room RoomEngineImpl::findRoomByRoomId(qint64 roomId)
{
    return m_storage->roomDao()->findRoomByRoomId(roomId);
}

// The order follows userId1's room ids, and each one is tested against userId2's set.
QList<qint64> RoomEngineImpl::sharedRoomIds(qint64 userId1, qint64 userId2)
{
    storage::UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    const FlatSet<qint64> roomIds2 = dao->selectUserToRoomRelationsByUserId(userId2).roomIds();
    QList<qint64> shared;
    for (qint64 roomId : dao->selectUserToRoomRelationsByUserId(userId1).roomIds()) {
        if (roomIds2.contains(roomId))
            shared.append(roomId);
    }
    return shared;
}

// A user has no private room with itself. Among the shared rooms, the first private one in
// userId1's order is returned. A relation whose room is missing ends the search with a null room.
Room RoomEngineImpl::findPrivateRoomByUserIds(qint64 userId1, qint64 userId2)
{
    if (userId1 == userId2)
        return Room();
    for (qint64 roomId : sharedRoomIds(userId1, userId2)) {
        const Room room = findRoomByRoomId(roomId);
        if (room.isNull()) {
            qCritical() << "Foreign key violation. Must never happen.";
            return Room();
        }
        if (room.roomType() == RoomType::Private)
            return room;
    }
    return Room();
}

// Loads all rooms, then filters them in memory by the given ids.
RoomSet RoomEngineImpl::roomsByRoomIds(const QList<qint64> &roomIds)
{
    return allRooms().subsetByRoomIds(roomIds);
}

RoomSet RoomEngineImpl::roomsByUserId(qint64 userId)
{
    return allRooms().subsetByRoomIds(m_storage->userToRoomRelationDao()
                                          ->selectUserToRoomRelationsByUserId(userId)
                                          .roomIds()
                                          .list());
}

RoomSet RoomEngineImpl::roomsByUserIdAndRoomType(qint64 userId, const RoomType &roomType)
{
    return roomsByUserId(userId).selectByRoomType(roomType);
}

FlatSet<qint64> RoomEngineImpl::roomIdsByUserIdAndRoomType(qint64 userId, const RoomType &roomType)
{
    return roomsByUserIdAndRoomType(userId, roomType).roomIds();
}

RoomSet RoomEngineImpl::allRooms()
{
    return m_storage->roomDao()->selectAllRooms();
}

// Unlike findPrivateRoomByUserIds, equal ids are not refused here. The shared rooms are then all
// of that user's rooms, so the answer is whether any of them is private.
bool RoomEngineImpl::privateRoomExists(qint64 userId1, qint64 userId2)
{
    return !roomsByRoomIds(sharedRoomIds(userId1, userId2))
                .selectByRoomType(RoomType::Private)
                .isEmpty();
}

// True only when a relation row exists for this exact user and room pair.
bool RoomEngineImpl::isUserRelatedToRoom(qint64 userId, qint64 roomId)
{
    return !m_storage->userToRoomRelationDao()
                ->findUserToRoomRelationByUserIdAndRoomId(userId, roomId)
                .isNull();
}

} // namespace engine_impl

#include "moc_RoomEngineImpl.cpp"
