#include "storage_impl/AttachmentDaoImpl.h"

#include "prime/Int64ListText.h"
#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char insertSql[]
    = "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, "
      "FILE_NAME, FILE_SIZE, FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, "
      "LAST_MODIFIED_UTC_MILLIS ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char updateSql[]
    = "UPDATE ATTACHMENT SET TEXT_MESSAGE_ID = ?, ROOM_ID = ?, ATTACHMENT_STATE = ?, FILE_NAME = "
      "?, FILE_SIZE = ?, FILE_CHECKSUM = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, "
      "LAST_MODIFIED_UTC_MILLIS = ? WHERE ATTACHMENT_ID = ?";
constexpr char deleteByIdSql[] = "DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = ?";
constexpr char deleteByRoomIdSql[] = "DELETE FROM ATTACHMENT WHERE ROOM_ID = ?";
constexpr char findByIdSql[] = "SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?";
constexpr char selectByTextMessageIdSql[]
    = "SELECT * FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ? ORDER BY ATTACHMENT_ID ASC";
constexpr char lastModifiedByRoomIdAndIdRangeSql[]
    = "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? AND ? <= "
      "ATTACHMENT_ID AND ATTACHMENT_ID <= ?";
constexpr char lastModifiedByRoomIdSql[]
    = "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? ";
constexpr char idsByUserIdSql[]
    = "SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM "
      "TEXT_MESSAGE WHERE USER_ID = ?) ORDER BY ATTACHMENT_ID ASC";
constexpr char deleteByTextMessageIdSql[] = "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ?";
constexpr char deleteByUserIdSql[]
    = "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE "
      "WHERE USER_ID = ?)";
constexpr char countSql[] = "SELECT COUNT (*) FROM ATTACHMENT";

QString byIdsSql(const QList<qint64> &attachmentIds)
{
    return QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (")
        + joinInt64List(attachmentIds, 10) + QStringLiteral(") ORDER BY ATTACHMENT_ID ASC");
}

} // namespace

AttachmentDaoImpl::AttachmentDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::attachmentTable)
{
}

qint64 AttachmentDaoImpl::nextAttachmentId()
{
    return nextId(EntityType::Attachment);
}

void AttachmentDaoImpl::insertAttachment(const Attachment &attachment)
{
    write(STORAGE_SOURCE_PLACE, insertSql, attachment.attachmentId(), attachment.textMessageId(),
          attachment.roomId(), attachment.attachmentState().toInt(), attachment.fileName(),
          attachment.fileSize(), attachment.fileChecksum(), attachment.properties().toByteArray(),
          attachment.createdUtcMillis(), attachment.lastModifiedUtcMillis());
}

void AttachmentDaoImpl::updateAttachment(const Attachment &attachment)
{
    write(STORAGE_SOURCE_PLACE, updateSql, attachment.textMessageId(), attachment.roomId(),
          attachment.attachmentState().toInt(), attachment.fileName(), attachment.fileSize(),
          attachment.fileChecksum(), attachment.properties().toByteArray(),
          attachment.createdUtcMillis(), attachment.lastModifiedUtcMillis(),
          attachment.attachmentId());
}

void AttachmentDaoImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    write(STORAGE_SOURCE_PLACE, deleteByIdSql, attachmentId);
}

void AttachmentDaoImpl::deleteAttachmentsByRoomId(qint64 roomId)
{
    write(STORAGE_SOURCE_PLACE, deleteByRoomIdSql, roomId);
}

Attachment AttachmentDaoImpl::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return findOne<Attachment>(STORAGE_SOURCE_PLACE, findByIdSql, &fromRow, attachmentId);
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return selectAll<AttachmentSet>(STORAGE_SOURCE_PLACE, selectByTextMessageIdSql, &fromRow,
                                    textMessageId);
}

AttachmentSet
AttachmentDaoImpl::selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
{
    return selectAllBuilt<AttachmentSet>(STORAGE_SOURCE_PLACE, byIdsSql(attachmentIds), &fromRow);
}

EntityIdToLastModifiedMap
AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange &range)
{
    return lastModifiedMap(STORAGE_SOURCE_PLACE, lastModifiedByRoomIdAndIdRangeSql, roomId,
                           range.firstEntityId(), range.lastEntityId());
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId)
{
    return lastModifiedMap(STORAGE_SOURCE_PLACE, lastModifiedByRoomIdSql, roomId);
}

FlatSet<qint64> AttachmentDaoImpl::attachmentIdsByUserId(qint64 userId)
{
    return selectAll<FlatSet<qint64>>(STORAGE_SOURCE_PLACE, idsByUserIdSql, &int64Column0, userId);
}

void AttachmentDaoImpl::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    write(STORAGE_SOURCE_PLACE, deleteByTextMessageIdSql, textMessageId);
}

void AttachmentDaoImpl::deleteAttachmentsByUserId(qint64 userId)
{
    write(STORAGE_SOURCE_PLACE, deleteByUserIdSql, userId);
}

QByteArray AttachmentDaoImpl::attachmentSummaryChecksum(qint64 roomId, int attachmentsPerPage)
{
    return attachmentIdToLastModifiedMap(roomId).toEntityPageList(attachmentsPerPage).checksum();
}

qint64 AttachmentDaoImpl::attachmentCount()
{
    return findOne<qint64>(STORAGE_SOURCE_PLACE, countSql, &int64Column0);
}

Attachment AttachmentDaoImpl::fromRow(const RowReader &row)
{
    return Attachment(row.int64(0), row.int64(1), row.int64(2),
                      AttachmentState::fromInt(row.integer(3)), row.text(4), row.int64(5),
                      row.bytes(6), AttachmentProperties::fromByteArray(row.bytes(7)), row.int64(8),
                      row.int64(9));
}

} // namespace storage_impl
