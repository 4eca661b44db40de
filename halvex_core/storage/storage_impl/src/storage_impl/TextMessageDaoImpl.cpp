/*
 * Maps text messages to rows of the TEXT_MESSAGE table through the DaoImplBase helpers. Fixed
 * statements are constant texts whose parameters are bound in order, while statements over id
 * lists are built as text with the ids joined in. fromRow reads columns by position, so every
 * SELECT * here relies on SQLite returning the columns in the table's order. Read markers live
 * inside the PROPERTIES blob, so marking a message read means reading, decoding, amending and
 * writing it back, and unread summaries decode each blob in the user's rooms. Paged reads cap
 * their limit and always return ascending sets, whatever order SQLite read the rows in.
 */
#include "storage_impl/TextMessageDaoImpl.h"

#include "prime/Int64ListText.h"
#include "storage_impl/DatabaseSchema.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

// The stored UTF-8 exactly: Qt's plain decoding would drop an initial U+FEFF.
QString textOf(const QByteArray &utf8)
{
    // The decoder is created for each call, so no decoding state carries from one message to the
    // next.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// The ten placeholders follow the listed columns, and insertTextMessage passes its values in
// exactly this order.
constexpr char textMessageInsertSql[]
    = "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, "
      "TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, "
      "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The id comes last because it is bound to the WHERE clause after the nine SET values.
constexpr char textMessageUpdateSql[]
    = "UPDATE TEXT_MESSAGE SET USER_ID = ?, ROOM_ID = ?, PARENT_TEXT_MESSAGE_ID = ?, "
      "TEXT_MESSAGE_TYPE = ?, TEXT_MARKUP_TYPE = ?, TEXT_MESSAGE_TEXT = ?, PROPERTIES = ?, "
      "CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = ? WHERE TEXT_MESSAGE_ID = ?";
constexpr char textMessageDeleteByIdSql[] = "DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
constexpr char textMessageDeleteByUserIdSql[] = "DELETE FROM TEXT_MESSAGE WHERE USER_ID = ?";
constexpr char textMessageDeleteByRoomIdSql[] = "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ?";
// Both ends of the id range are inclusive.
constexpr char textMessageDeleteByRoomIdAndIdRangeSql[] = "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND "
                                               "TEXT_MESSAGE_ID >= ? AND TEXT_MESSAGE_ID <= ?";
constexpr char textMessageFindByIdSql[] = "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
// The subquery picks the highest id that user has in the room; when the user has none, the outer
// query finds no row.
constexpr char textMessageLastByUserIdAndRoomIdSql[]
    = "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = (SELECT MAX(TEXT_MESSAGE_ID) FROM "
      "TEXT_MESSAGE WHERE USER_ID = ? AND ROOM_ID = ?)";
// A parent id below 1 counts as top level here, so both 0 and negative values qualify.
constexpr char textMessageLastTopLevelInRoomSql[]
    = "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID < 1 ORDER BY "
      "TEXT_MESSAGE_ID DESC LIMIT 1";
constexpr char textMessageSelectAllIdsSql[] = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE ORDER BY "
                                   "TEXT_MESSAGE_ID ASC";
constexpr char textMessageSelectIdsByUserIdSql[]
    = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? ORDER BY TEXT_MESSAGE_ID ASC";
constexpr char textMessageSelectIdsByUserIdAndRoomIdSql[]
    = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? AND ROOM_ID = ? ORDER BY "
      "TEXT_MESSAGE_ID ASC";
constexpr char textMessageLastModifiedByRoomIdSql[]
    = "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? "
      "ORDER BY TEXT_MESSAGE_ID DESC";
constexpr char textMessageLastModifiedByRoomIdAndIdRangeSql[]
    = "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND "
      "? <= TEXT_MESSAGE_ID AND TEXT_MESSAGE_ID <= ? ORDER BY TEXT_MESSAGE_ID ASC";
// Reads newest first so that LIMIT keeps the newest rows. For example, with ids 1 to 10, after 3
// and limit 4, it reads 10, 9, 8, 7, and ascending() returns 7 to 10.
constexpr char textMessageLatestInRoomSql[]
    = "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID > ? ORDER BY "
      "TEXT_MESSAGE_ID DESC LIMIT ?";
// Descending order keeps the messages nearest below the boundary, limited to one parent, and
// ascending() later reverses them.
constexpr char textMessagePreviousInRoomSql[]
    = "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID < ? AND ROOM_ID = ? AND "
      "PARENT_TEXT_MESSAGE_ID = ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?";
// Already ascending, so the nearest messages above the boundary come first and need no reversal.
constexpr char textMessageNextInRoomSql[]
    = "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID > ? AND ROOM_ID = ? AND "
      "PARENT_TEXT_MESSAGE_ID = ? ORDER BY TEXT_MESSAGE_ID ASC LIMIT ?";
// Returns every message in the user's rooms. The read test runs on the decoded PROPERTIES blob in
// C++, because SQL cannot see inside it.
constexpr char textMessageUnreadInUsersRoomsSql[]
    = "SELECT TEXT_MESSAGE_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID IN (SELECT "
      "ROOM_ID FROM USER_TO_ROOM_RELATION WHERE USER_ID = ?) ORDER BY TEXT_MESSAGE_ID ASC";
constexpr char textMessagePropertiesByIdSql[]
    = "SELECT PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
constexpr char textMessageUpdatePropertiesSql[]
    = "UPDATE TEXT_MESSAGE SET PROPERTIES = ? WHERE TEXT_MESSAGE_ID = ?";
constexpr char textMessageIdsAndPropertiesInRoomSql[]
    = "SELECT TEXT_MESSAGE_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY "
      "TEXT_MESSAGE_ID ASC";
constexpr char textMessageAuthorsInRoomSql[]
    = "SELECT DISTINCT USER_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY USER_ID ASC";
constexpr char textMessageDiscussionChartSql[]
    = "SELECT TEXT_MESSAGE_ID, PARENT_TEXT_MESSAGE_ID, CREATED_UTC_MILLIS FROM TEXT_MESSAGE WHERE "
      "ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC";
constexpr char textMessageCountSql[] = "SELECT COUNT (*) FROM TEXT_MESSAGE";
// The time range is half-open: this finds the first top-level message created at or after the
// start.
constexpr char textMessageFirstTopLevelCreatedFromSql[]
    = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 "
      "AND CREATED_UTC_MILLIS >= ? ORDER BY TEXT_MESSAGE_ID ASC";
// This finds the last one created strictly before the end.
constexpr char textMessageLastTopLevelCreatedBeforeSql[]
    = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 "
      "AND CREATED_UTC_MILLIS < ? ORDER BY TEXT_MESSAGE_ID DESC";

// The room ids are joined as decimal text, and the type's integer is written into the statement
// rather than bound.
QString byRoomIdsAndTypeSql(const QList<qint64> &roomIds, const TextMessageType &type)
{
    return QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN (")
        + joinInt64List(roomIds, 10) + QStringLiteral(") AND TEXT_MESSAGE_TYPE = ")
        + QString::number(type.toInt()) + QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC");
}

QString textMessagesByIdsSql(const QList<qint64> &textMessageIds)
{
    return QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (")
        + joinInt64List(textMessageIds, 10) + QStringLiteral(") ORDER BY TEXT_MESSAGE_ID ASC");
}

// With no room ids there is no room filter, so issues in every room qualify. The trailing spaces
// keep "ORDER BY" separate from either form of the WHERE text.
QString issueChartSql(const QList<qint64> &roomIds)
{
    QString where = QStringLiteral("WHERE TEXT_MESSAGE_TYPE = ")
        + QString::number(TextMessageType(TextMessageType::Issue).toInt());
    if (!roomIds.isEmpty())
        where += QStringLiteral(" AND ROOM_ID IN (") + joinInt64List(roomIds, 10)
            + QStringLiteral(") ");
    where += QLatin1Char(' ');
    return QStringLiteral("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE ")
        + where + QStringLiteral("ORDER BY TEXT_MESSAGE_ID ASC");
}

// A limit as a peer may send it: none or a negative one would otherwise read
// the whole flow.
int pageLimit(int limit)
{
    // A negative limit becomes maxTextMessagesPerPage, and anything larger is cut to it. A limit
    // of 0 stays 0 and reads no rows.
    return limit < 0 ? TextMessageDaoImpl::maxTextMessagesPerPage
                     : std::min(limit, TextMessageDaoImpl::maxTextMessagesPerPage);
}

// Rows read newest first, as one ascending set.
TextMessageSet ascending(const QList<TextMessage> &newestFirst)
{
    // Copies through the reverse iterators, so the newest-first list becomes oldest-first before
    // the set is built.
    return TextMessageSet(QList<TextMessage>(newestFirst.crbegin(), newestFirst.crend()));
}

bool isReadBy(const QByteArray &propertiesBlob, qint64 userId)
{
    // A message counts as read when the reader has any entry in its read timestamps, whatever the
    // time.
    return TextMessageProperties::textMessageReadTimestampsFromByteArray(propertiesBlob)
        .contains(userId);
}

} // namespace

TextMessageDaoImpl::TextMessageDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::textMessageTable)
{
}

qint64 TextMessageDaoImpl::nextTextMessageId()
{
    // Takes the next value of the shared entity-id counter kept for TextMessage.
    return nextId(EntityType::TextMessage);
}

void TextMessageDaoImpl::insertTextMessage(const TextMessage &message)
{
    // The text is stored as UTF-8 bytes and the properties as a blob; fromRow reverses both with
    // textOf and fromByteArray.
    write(STORAGE_SOURCE_PLACE, textMessageInsertSql, message.textMessageId(), message.userId(),
          message.roomId(), message.parentTextMessageId(), message.textMessageType().toInt(),
          message.textMarkupType().toInt(), message.text().toUtf8(),
          message.properties().toByteArray(), message.createdUtcMillis(),
          message.lastModifiedUtcMillis());
}

void TextMessageDaoImpl::updateTextMessage(const TextMessage &message)
{
    write(STORAGE_SOURCE_PLACE, textMessageUpdateSql, message.userId(), message.roomId(),
          message.parentTextMessageId(), message.textMessageType().toInt(),
          message.textMarkupType().toInt(), message.text().toUtf8(),
          message.properties().toByteArray(), message.createdUtcMillis(),
          message.lastModifiedUtcMillis(), message.textMessageId());
}

void TextMessageDaoImpl::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    write(STORAGE_SOURCE_PLACE, textMessageDeleteByIdSql, textMessageId);
}

void TextMessageDaoImpl::deleteTextMessagesByUserId(qint64 userId)
{
    write(STORAGE_SOURCE_PLACE, textMessageDeleteByUserIdSql, userId);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    write(STORAGE_SOURCE_PLACE, textMessageDeleteByRoomIdSql, roomId);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId,
                                                                         const EntityIdRange &range)
{
    write(STORAGE_SOURCE_PLACE, textMessageDeleteByRoomIdAndIdRangeSql, roomId, range.firstEntityId(),
          range.lastEntityId());
}

TextMessage TextMessageDaoImpl::findTextMessageByTextMessageId(qint64 textMessageId)
{
    return findOne<TextMessage>(STORAGE_SOURCE_PLACE, textMessageFindByIdSql, &fromRow, textMessageId);
}

TextMessage TextMessageDaoImpl::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return findOne<TextMessage>(STORAGE_SOURCE_PLACE, textMessageLastByUserIdAndRoomIdSql, &fromRow, userId,
                                roomId);
}

TextMessage TextMessageDaoImpl::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    return findOne<TextMessage>(STORAGE_SOURCE_PLACE, textMessageLastTopLevelInRoomSql, &fromRow, roomId);
}

TextMessageSet
TextMessageDaoImpl::selectTextMessagesByRoomIdsAndTextMessageType(const QList<qint64> &roomIds,
                                                                  const TextMessageType &type)
{
    return selectAllBuilt<TextMessageSet>(STORAGE_SOURCE_PLACE, byRoomIdsAndTypeSql(roomIds, type),
                                          &fromRow);
}

// SQL narrows only by type and room. The filter's author, room and properties test runs here on
// each decoded row, and the column positions follow issueChartSql's select list.
IssueChart TextMessageDaoImpl::issueChart(const IssueFilter &filter)
{
    QHash<IssueStatus, FlatSet<qint64>> idsByStatus;
    FlatSet<qint64> roomIds;
    FlatSet<qint64> authorIds;
    FlatSet<qint64> assigneeIds;
    forEachBuiltRow(STORAGE_SOURCE_PLACE, issueChartSql(filter.roomIds()),
                    [&](const RowReader &row) {
                        const qint64 userId = row.int64(1);
                        const qint64 roomId = row.int64(2);
                        const TextMessageProperties properties
                            = TextMessageProperties::fromByteArray(row.bytes(3));
                        if (!filter.matches(userId, roomId, properties))
                            return;
                        // Ids are grouped under their status, and the FlatSets collapse duplicate
                        // rooms, authors and assignees.
                        idsByStatus[properties.issueStatus()].insert(row.int64(0));
                        roomIds.insert(roomId);
                        authorIds.insert(userId);
                        for (qint64 assigneeId : properties.issueAssignees())
                            assigneeIds.insert(assigneeId);
                    });
    return IssueChart(idsByStatus, roomIds, authorIds, assigneeIds);
}

QList<qint64> TextMessageDaoImpl::selectAllTextMessageIds()
{
    return selectAll<QList<qint64>>(STORAGE_SOURCE_PLACE, textMessageSelectAllIdsSql, &int64Column0);
}

QList<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserId(qint64 userId)
{
    return selectAll<QList<qint64>>(STORAGE_SOURCE_PLACE, textMessageSelectIdsByUserIdSql, &int64Column0,
                                    userId);
}

QList<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserIdAndRoomId(qint64 userId,
                                                                        qint64 roomId)
{
    return selectAll<QList<qint64>>(STORAGE_SOURCE_PLACE, textMessageSelectIdsByUserIdAndRoomIdSql,
                                    &int64Column0, userId, roomId);
}

TextMessageSet
TextMessageDaoImpl::selectTextMessagesByTextMessageIds(const QList<qint64> &textMessageIds)
{
    return selectAllBuilt<TextMessageSet>(STORAGE_SOURCE_PLACE, textMessagesByIdsSql(textMessageIds), &fromRow);
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(qint64 roomId)
{
    // This form lists the whole room newest first, whereas the range form below lists ascending
    // between the inclusive bounds.
    return lastModifiedMap(STORAGE_SOURCE_PLACE, textMessageLastModifiedByRoomIdSql, roomId);
}

EntityIdToLastModifiedMap
TextMessageDaoImpl::textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange &range)
{
    return lastModifiedMap(STORAGE_SOURCE_PLACE, textMessageLastModifiedByRoomIdAndIdRangeSql, roomId,
                           range.firstEntityId(), range.lastEntityId());
}

QByteArray TextMessageDaoImpl::textMessageSummaryChecksum(qint64 roomId, int rangeSize)
{
    // Splits the room's full id-to-modification map into pages of rangeSize and checksums those
    // pages, so two copies of the room can be compared by this one value.
    return TextMessageDaoImpl::textMessageIdToLastModifiedMap(roomId)
        .toEntityPageList(rangeSize)
        .checksum();
}

TextMessageSet TextMessageDaoImpl::selectLatestTextMessagesInRoom(qint64 roomId,
                                                                  qint64 afterTextMessageId,
                                                                  int limit)
{
    // The limit passes through pageLimit before binding, so a caller cannot read an unbounded
    // page.
    return ascending(selectAll<QList<TextMessage>>(STORAGE_SOURCE_PLACE, textMessageLatestInRoomSql, &fromRow,
                                                   roomId, afterTextMessageId, pageLimit(limit)));
}

TextMessageSet TextMessageDaoImpl::selectPreviousTextMessagesInRoom(qint64 roomId,
                                                                    qint64 parentTextMessageId,
                                                                    qint64 boundaryTextMessageId,
                                                                    int limit)
{
    return ascending(selectAll<QList<TextMessage>>(STORAGE_SOURCE_PLACE, textMessagePreviousInRoomSql,
                                                   &fromRow, boundaryTextMessageId, roomId,
                                                   parentTextMessageId, pageLimit(limit)));
}

TextMessageSet TextMessageDaoImpl::selectNextTextMessagesInRoom(qint64 roomId,
                                                                qint64 parentTextMessageId,
                                                                qint64 boundaryTextMessageId,
                                                                int limit)
{
    return selectAll<TextMessageSet>(STORAGE_SOURCE_PLACE, textMessageNextInRoomSql, &fromRow,
                                     boundaryTextMessageId, roomId, parentTextMessageId,
                                     pageLimit(limit));
}

UnreadTextMessagesSummary TextMessageDaoImpl::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    QMap<qint64, QList<qint64>> unreadIdsByRoomId;
    forEachRow(
        STORAGE_SOURCE_PLACE, textMessageUnreadInUsersRoomsSql,
        [&unreadIdsByRoomId, userId](const RowReader &row) {
            // Rows not yet read by the user are grouped by room; each room's ids stay ascending
            // because the query returns them in that order.
            if (!isReadBy(row.bytes(2), userId))
                unreadIdsByRoomId[row.int64(1)].append(row.int64(0));
        },
        userId);
    return UnreadTextMessagesSummary(userId, unreadIdsByRoomId);
}

void TextMessageDaoImpl::setTextMessageReadTimestampsByTextMessageIds(
    const QList<qint64> &textMessageIds, qint64 readerUserId, qint64 readUtcMillis)
{
    // Each id gets its own lookup, and an id with no row yields no blob and is skipped without a
    // write.
    for (qint64 textMessageId : textMessageIds) {
        const std::optional<QByteArray> blob = findOne<std::optional<QByteArray>>(
            STORAGE_SOURCE_PLACE, textMessagePropertiesByIdSql,
            [](const RowReader &row) { return row.bytes(0); }, textMessageId);
        if (blob)
            writeReadTimestamp(STORAGE_SOURCE_PLACE, textMessageId, *blob, readerUserId,
                               readUtcMillis);
    }
}

QList<qint64> TextMessageDaoImpl::setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId,
                                                                               qint64 readerUserId,
                                                                               qint64 readUtcMillis)
{
    // The properties read here are the ones to amend: no second read per message.
    QList<std::pair<qint64, QByteArray>> unread;
    forEachRow(
        STORAGE_SOURCE_PLACE, textMessageIdsAndPropertiesInRoomSql,
        [&unread, readerUserId](const RowReader &row) {
            QByteArray blob = row.bytes(1);
            if (!isReadBy(blob, readerUserId))
                unread.append({row.int64(0), std::move(blob)});
        },
        roomId);
    // Returns exactly the ids that were newly marked, in ascending id order.
    QList<qint64> unreadIds;
    unreadIds.reserve(unread.size());
    for (const auto &[textMessageId, blob] : std::as_const(unread)) {
        writeReadTimestamp(STORAGE_SOURCE_PLACE, textMessageId, blob, readerUserId, readUtcMillis);
        unreadIds.append(textMessageId);
    }
    return unreadIds;
}

void TextMessageDaoImpl::writeReadTimestamp(const SourcePlace &place, qint64 textMessageId,
                                            const QByteArray &propertiesBlob, qint64 readerUserId,
                                            qint64 readUtcMillis)
{
    // The whole properties value is decoded and written back, so its other fields are kept while
    // the reader's time is added.
    TextMessageProperties properties = TextMessageProperties::fromByteArray(propertiesBlob);
    TextMessageReadTimestamps readTimestamps = properties.textMessageReadTimestamps();
    readTimestamps.insert(readerUserId, readUtcMillis);
    properties.setTextMessageReadTimestamps(readTimestamps);
    write(place, textMessageUpdatePropertiesSql, properties.toByteArray(), textMessageId);
}

QList<qint64> TextMessageDaoImpl::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    return selectAll<QList<qint64>>(STORAGE_SOURCE_PLACE, textMessageAuthorsInRoomSql, &int64Column0, roomId);
}

DiscussionChart TextMessageDaoImpl::discussionChartByRoomId(qint64 roomId)
{
    FlatSet<qint64> topLevelIds;
    QMap<qint64, FlatSet<qint64>> replyIdsByParentId;
    QMap<qint64, qint64> createdUtcMillisById;
    forEachRow(
        STORAGE_SOURCE_PLACE, textMessageDiscussionChartSql,
        [&](const RowReader &row) {
            const qint64 id = row.int64(0);
            const qint64 parentId = row.int64(1);
            // isInDiscussion decides whether a row files under its parent as a reply or counts as
            // top level.
            if (TextMessage::isInDiscussion(parentId))
                replyIdsByParentId[parentId].insert(id);
            else
                topLevelIds.insert(id);
            // Rows arrive in ascending id order, so the end hint lets each insertion append
            // directly.
            createdUtcMillisById.insert(createdUtcMillisById.cend(), id, row.int64(2));
        },
        roomId);
    return DiscussionChart(roomId, topLevelIds, replyIdsByParentId, createdUtcMillisById);
}

qint64 TextMessageDaoImpl::textMessageCount()
{
    return findOne<qint64>(STORAGE_SOURCE_PLACE, textMessageCountSql, &int64Column0);
}

EntityIdRange
TextMessageDaoImpl::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                                          const TimeRange &range)
{
    // Two lookups are needed: the lowest id created at or after the start and the highest created
    // before the end. For example, top-level messages 5, 8 and 12 created at 100, 200 and 300 with
    // a range of [150, 300) give 8 and 8.
    const std::optional<qint64> firstId
        = findOne<std::optional<qint64>>(STORAGE_SOURCE_PLACE, textMessageFirstTopLevelCreatedFromSql,
                                         &int64Column0, roomId, range.startUtcMillis());
    // If either end finds nothing, the range is empty.
    if (!firstId)
        return EntityIdRange();
    const std::optional<qint64> lastId
        = findOne<std::optional<qint64>>(STORAGE_SOURCE_PLACE, textMessageLastTopLevelCreatedBeforeSql,
                                         &int64Column0, roomId, range.endUtcMillis());
    if (!lastId)
        return EntityIdRange();
    return EntityIdRange(*firstId, *lastId);
}

TextMessage TextMessageDaoImpl::fromRow(const RowReader &row)
{
    // Reads columns 0 to 9 in the table's order, and textOf keeps any leading U+FEFF in the text.
    return TextMessage(row.int64(0), row.int64(1), row.int64(2), row.int64(3),
                       TextMessageType::fromInt(row.integer(4)),
                       TextMarkupType::fromInt(row.integer(5)), textOf(row.bytes(6)),
                       TextMessageProperties::fromByteArray(row.bytes(7)), row.int64(8),
                       row.int64(9));
}

} // namespace storage_impl
