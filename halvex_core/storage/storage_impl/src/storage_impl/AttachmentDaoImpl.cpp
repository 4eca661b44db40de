/*
 * Maps the attachment DAO onto fixed SQL texts run through DaoImplBase. Writes bind the entity's
 * fields by position, reads map rows back through fromRow, and id lists come back as
 * FlatSet<qint64> through int64Column0. Only the lookup by a list of ids builds its text per call,
 * since its IN list varies in length. Ids come from the shared entity id counter, not from SQLite.
 * Reads and deletes by user reach attachments through TEXT_MESSAGE, so they need those message
 * rows to still exist.
 */
#include "storage_impl/AttachmentDaoImpl.h"

#include "prime/Int64ListText.h"
#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

// The column list fixes the bind order used by insertAttachment, and fromRow reads SELECT * by the
// same positions, 0 to 9.
constexpr char attachmentInsertSql[]
    = "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, "
      "FILE_NAME, FILE_SIZE, FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, "
      "LAST_MODIFIED_UTC_MILLIS ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// ATTACHMENT_ID comes last because it binds the WHERE mark; every other column is overwritten, the
// creation time included.
constexpr char attachmentUpdateSql[]
    = "UPDATE ATTACHMENT SET TEXT_MESSAGE_ID = ?, ROOM_ID = ?, ATTACHMENT_STATE = ?, FILE_NAME = "
      "?, FILE_SIZE = ?, FILE_CHECKSUM = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, "
      "LAST_MODIFIED_UTC_MILLIS = ? WHERE ATTACHMENT_ID = ?";
constexpr char attachmentDeleteByIdSql[] = "DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = ?";
constexpr char attachmentDeleteByRoomIdSql[] = "DELETE FROM ATTACHMENT WHERE ROOM_ID = ?";
constexpr char attachmentFindByIdSql[] = "SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?";
constexpr char attachmentSelectByTextMessageIdSql[]
    = "SELECT * FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ? ORDER BY ATTACHMENT_ID ASC";
// Both ends of the range are inclusive: a range of 5 to 9 binds 5 and 9 and yields ids 5, 6, 7, 8
// and 9 of the room. There is no ORDER BY, so the map takes rows in whatever order SQLite gives
// them.
constexpr char attachmentLastModifiedByRoomIdAndIdRangeSql[]
    = "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? AND ? <= "
      "ATTACHMENT_ID AND ATTACHMENT_ID <= ?";
constexpr char attachmentLastModifiedByRoomIdSql[]
    = "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? ";
// Finds the attachments of every message the user wrote; attachments of other users' messages are
// left out, even in the user's rooms.
constexpr char attachmentIdsByUserIdSql[]
    = "SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM "
      "TEXT_MESSAGE WHERE USER_ID = ?) ORDER BY ATTACHMENT_ID ASC";
constexpr char attachmentDeleteByTextMessageIdSql[] = "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ?";
// Once the user's TEXT_MESSAGE rows are gone, the subquery matches nothing and this deletes
// nothing, so it has to run before those rows are removed.
constexpr char attachmentDeleteByUserIdSql[]
    = "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE "
      "WHERE USER_ID = ?)";
constexpr char attachmentCountSql[] = "SELECT COUNT (*) FROM ATTACHMENT";
constexpr char allAttachmentIdsSql[] = "SELECT ATTACHMENT_ID FROM ATTACHMENT ORDER BY ATTACHMENT_ID";

// Built per call because one ? cannot stand for a list of varying length; the ids are written into
// the text, and the statement is not pooled.
QString attachmentsByIdsSql(const QList<qint64> &attachmentIds)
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
    // Drawn from the entity id counter for EntityType::Attachment, not from the table.
    return nextId(EntityType::Attachment);
}

void AttachmentDaoImpl::insertAttachment(const Attachment &attachment)
{
    write(STORAGE_SOURCE_PLACE, attachmentInsertSql, attachment.attachmentId(), attachment.textMessageId(),
          attachment.roomId(), attachment.attachmentState().toInt(), attachment.fileName(),
          attachment.fileSize(), attachment.fileChecksum(), attachment.properties().toByteArray(),
          attachment.createdUtcMillis(), attachment.lastModifiedUtcMillis());
}

void AttachmentDaoImpl::updateAttachment(const Attachment &attachment)
{
    write(STORAGE_SOURCE_PLACE, attachmentUpdateSql, attachment.textMessageId(), attachment.roomId(),
          attachment.attachmentState().toInt(), attachment.fileName(), attachment.fileSize(),
          attachment.fileChecksum(), attachment.properties().toByteArray(),
          attachment.createdUtcMillis(), attachment.lastModifiedUtcMillis(),
          attachment.attachmentId());
}

void AttachmentDaoImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    write(STORAGE_SOURCE_PLACE, attachmentDeleteByIdSql, attachmentId);
}

void AttachmentDaoImpl::deleteAttachmentsByRoomId(qint64 roomId)
{
    write(STORAGE_SOURCE_PLACE, attachmentDeleteByRoomIdSql, roomId);
}

Attachment AttachmentDaoImpl::findAttachmentByAttachmentId(qint64 attachmentId)
{
    // No matching row yields a default-constructed Attachment, not an exception.
    return findOne<Attachment>(STORAGE_SOURCE_PLACE, attachmentFindByIdSql, &fromRow, attachmentId);
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return selectAll<AttachmentSet>(STORAGE_SOURCE_PLACE, attachmentSelectByTextMessageIdSql, &fromRow,
                                    textMessageId);
}

AttachmentSet
AttachmentDaoImpl::selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
{
    return selectAllBuilt<AttachmentSet>(STORAGE_SOURCE_PLACE, attachmentsByIdsSql(attachmentIds), &fromRow);
}

EntityIdToLastModifiedMap
AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange &range)
{
    return lastModifiedMap(STORAGE_SOURCE_PLACE, attachmentLastModifiedByRoomIdAndIdRangeSql, roomId,
                           range.firstEntityId(), range.lastEntityId());
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId)
{
    return lastModifiedMap(STORAGE_SOURCE_PLACE, attachmentLastModifiedByRoomIdSql, roomId);
}

FlatSet<qint64> AttachmentDaoImpl::attachmentIdsByUserId(qint64 userId)
{
    return selectAll<FlatSet<qint64>>(STORAGE_SOURCE_PLACE, attachmentIdsByUserIdSql, &int64Column0, userId);
}

void AttachmentDaoImpl::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    write(STORAGE_SOURCE_PLACE, attachmentDeleteByTextMessageIdSql, textMessageId);
}

void AttachmentDaoImpl::deleteAttachmentsByUserId(qint64 userId)
{
    write(STORAGE_SOURCE_PLACE, attachmentDeleteByUserIdSql, userId);
}

QByteArray AttachmentDaoImpl::attachmentSummaryChecksum(qint64 roomId, int attachmentsPerPage)
{
    // Reads the whole room's id-to-last-modified map, splits it into pages of attachmentsPerPage
    // entries and returns the checksum of that page list.
    return attachmentIdToLastModifiedMap(roomId).toEntityPageList(attachmentsPerPage).checksum();
}

qint64 AttachmentDaoImpl::attachmentCount()
{
    // COUNT (*) yields one row even on an empty table, where the count is 0.
    return findOne<qint64>(STORAGE_SOURCE_PLACE, attachmentCountSql, &int64Column0);
}

FlatSet<qint64> AttachmentDaoImpl::allAttachmentIds()
{
    return selectAll<FlatSet<qint64>>(STORAGE_SOURCE_PLACE, allAttachmentIdsSql, &int64Column0);
}

Attachment AttachmentDaoImpl::fromRow(const RowReader &row)
{
    // Column positions follow the insert list; state and properties are decoded from their stored
    // int and blob forms.
    return Attachment(row.int64(0), row.int64(1), row.int64(2),
                      AttachmentState::fromInt(row.integer(3)), row.text(4), row.int64(5),
                      row.bytes(6), AttachmentProperties::fromByteArray(row.bytes(7)), row.int64(8),
                      row.int64(9));
}

} // namespace storage_impl
