/*
 * Gathers the codecs for the collections inside message bodies: packed presence statuses and
 * id-to-id maps, ArgList-based id-to-bytes maps, and RecordBody-based entity pages, user-to-room
 * relations and users-to-rooms charts. The chart's body nests the others. Its two
 * id-to-last-modified maps travel as blobs through the raw 16-byte id-to-id codec, and its
 * relation map travels as a blob through the relation-list codec. Readers build into a local value
 * and assign the out-argument last.
 */
#include "records/NetworkMessageUtil.h"

#include "serialization/LittleEndian.h"
#include "serialization/RawByteAppenders.h"

#include <QDebug>

namespace client_server_protocol_impl {

namespace {

// Eight bytes of little-endian user id followed by one status byte.
constexpr qsizetype presenceEntrySize = 9;
// Two little-endian qint64 values, the key and then the value.
constexpr qsizetype idPairSize = 16;

using EntityPageBody = RecordBody<EntityPage, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
                                  RecordEntry<&EntityPage::firstEntityId, Int64Entry>,
                                  RecordEntry<&EntityPage::lastEntityId, Int64Entry>,
                                  RecordEntry<&EntityPage::checksum, BytesEntry>>;

using UserToRoomRelationBody = RecordBody<
    UserToRoomRelation, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
    RecordEntry<&UserToRoomRelation::userId, Int64Entry>,
    RecordEntry<&UserToRoomRelation::roomId, Int64Entry>,
    RecordEntry<
        &UserToRoomRelation::properties,
        RecordBlobEntry<persistent_data_entities::UserToRoomRelationProperties>>>;

// Plain non-member wrappers give StrictBlobEntry a single function to point at for each direction
// of the id-to-id codec.
bool idToIdMapFromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *out)
{
    return NetworkMessageUtil::fromByteArray(bytes, out);
}

QByteArray idToIdMapToByteArray(const QMap<qint64, qint64> &map)
{
    return NetworkMessageUtil::toByteArray(map);
}

// The relations travel as a list in key order; the map keeps one per key.
bool relationMapFromByteArray(const QByteArray &bytes, UserToRoomRelationMap *out)
{
    UserToRoomRelationList relations;
    // A relation record that cannot be read returns false here, before the map is built or *out is
    // touched.
    if (!NetworkMessageUtil::fromByteArray(bytes, &relations))
        return false;
    *out = UserToRoomRelationMap::fromList(relations);
    return true;
}

QByteArray relationMapToByteArray(const UserToRoomRelationMap &relations)
{
    // Map keys are not written, so reading rebuilds them from the relations themselves.
    return NetworkMessageUtil::toByteArray(relations.values());
}

using IdToIdMapEntry = StrictBlobEntry<QMap<qint64, qint64>, &idToIdMapFromByteArray,
                                       &idToIdMapToByteArray, "QMap<qint64, qint64>">;

using UsersToRoomsChartBody
    = RecordBody<UsersToRoomsChart, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
                 RecordEntry<&UsersToRoomsChart::targetUserId, Int64Entry>,
                 RecordEntry<&UsersToRoomsChart::userIdToLastModifiedPairs, IdToIdMapEntry>,
                 RecordEntry<&UsersToRoomsChart::roomIdToLastModifiedPairs, IdToIdMapEntry>,
                 RecordEntry<&UsersToRoomsChart::userToRoomRelations,
                             StrictBlobEntry<UserToRoomRelationMap, &relationMapFromByteArray,
                                             &relationMapToByteArray, "UserToRoomRelationMap">>>;

} // namespace

bool NetworkMessageUtil::presenceStatusesFromByteArray(const QByteArray &bytes,
                                                       QMap<qint64, PresenceStatus> *out)
{
    QMap<qint64, PresenceStatus> statuses;
    // Only whole 9-byte entries are read from the front. For example, 20 bytes visit offsets 0 and
    // 9, then stop with 2 bytes left.
    for (qsizetype offset = 0; bytes.size() - offset >= presenceEntrySize;
         offset += presenceEntrySize) {
        const qint64 userId = little_endian::readValue<qint64>(bytes.constData() + offset);
        // The ninth byte is taken as a signed qint8 before fromInt, so a byte of 0xFF arrives as
        // -1.
        statuses.insert(userId, PresenceStatus::fromInt(qint8(bytes.at(offset + 8))));
    }
    *out = statuses;
    return true;
}

QByteArray
NetworkMessageUtil::presenceStatusesToByteArray(const QMap<qint64, PresenceStatus> &statuses)
{
    QByteArray bytes;
    // Reserves the exact output size; QMap iteration writes the entries in ascending id order.
    bytes.reserve(statuses.size() * presenceEntrySize);
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
        appendRawInt64(bytes, it.key());
        // The status is narrowed to qint8, so only values that fit a signed byte round-trip.
        appendRawInt8(bytes, qint8(it.value().toInt()));
    }
    return bytes;
}

bool NetworkMessageUtil::fromArgs(const ArgList &args, QMap<qint64, QByteArray> *out)
{
    QMap<qint64, QByteArray> map;
    // Same pairing as in IdToBytesMapSerializer: an Int64 key at each even index and a ByteArray
    // value after it. A mismatch logs the ArgList and fails without writing *out.
    for (qint64 index = 0; index < args.count(); index += 2) {
        qint64 key = 0;
        QByteArray value;
        if (!args.getInt64(index, &key) || !args.getByteArray(index + 1, &value)) {
            logUnreadableRecord(RecordFailureLog::WrongArgs, args, QString());
            return false;
        }
        map.insert(key, value);
    }
    *out = map;
    return true;
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, QMap<qint64, QByteArray> *out)
{
    ArgList args;
    if (!parseRecordArgs(bytes, RecordFailureLog::WrongArgs, &args))
        return false;
    // An odd count would leave a key with no value, so it is rejected before fromArgs pairs
    // anything.
    if (args.count() % 2 != 0) {
        logUnreadableRecord(RecordFailureLog::WrongArgs, args, QString());
        return false;
    }
    return fromArgs(args, out);
}

ArgList NetworkMessageUtil::toArgs(const QMap<qint64, QByteArray> &map)
{
    ArgList args;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args;
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, QByteArray> &map)
{
    // The byte form is always the ArgList from toArgs, so the ArgList and byte writers cannot
    // drift apart.
    return toArgs(map).toByteArray();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *out)
{
    // A length between whole pairs would leave bytes unread; such data is
    // damaged, not a map.
    if (bytes.size() % idPairSize != 0) {
        qCritical() << "Invalid byteArray.length():" << bytes.size();
        return false;
    }
    // Backwards with a hint at the front: ascending data, as written, is
    // read in linear time, and of a repeated key the first pair wins.
    QMap<qint64, qint64> map;
    // For 48 bytes the loop visits offsets 32, 16 and 0. An empty array skips the loop and yields
    // an empty map.
    for (qsizetype offset = bytes.size() - idPairSize; offset >= 0; offset -= idPairSize) {
        const char *pair = bytes.constData() + offset;
        map.insert(map.cbegin(), little_endian::readValue<qint64>(pair), little_endian::readValue<qint64>(pair + 8));
    }
    *out = map;
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, qint64> &map)
{
    QByteArray bytes;
    // Writes in ascending key order, which is the order the reader above consumes in linear time.
    bytes.reserve(map.size() * idPairSize);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        appendRawInt64(bytes, it.key());
        appendRawInt64(bytes, it.value());
    }
    return bytes;
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, EntityPage *out)
{
    return EntityPageBody::fromByteArray(bytes, out);
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPage &page)
{
    return EntityPageBody::toByteArray(page);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, EntityPageList *out)
{
    QList<EntityPage> pages;
    // The pages are decoded into a local list so that EntityPageList is only built once every
    // record has read.
    if (!RecordList<EntityPageBody>::fromByteArray(bytes, &pages))
        return false;
    *out = EntityPageList(pages);
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPageList &pages)
{
    return RecordList<EntityPageBody>::toByteArray(pages.pages());
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, UserToRoomRelation *out)
{
    // The body reads user id, room id, then the properties as a RecordBlobEntry of
    // UserToRoomRelationProperties.
    return UserToRoomRelationBody::fromByteArray(bytes, out);
}

QByteArray NetworkMessageUtil::toByteArray(const UserToRoomRelation &relation)
{
    return UserToRoomRelationBody::toByteArray(relation);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, UserToRoomRelationList *out)
{
    return RecordSerializer<UserToRoomRelationBody, UserToRoomRelationList>::fromByteArray(bytes,
                                                                                           out);
}

QByteArray NetworkMessageUtil::toByteArray(const UserToRoomRelationList &relations)
{
    // The list is written in its own order, one UserToRoomRelationBody record each.
    return RecordList<UserToRoomRelationBody>::toByteArray(relations);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, UsersToRoomsChart *out)
{
    // The fields are read in order: target user id, the user and room id-to-last-modified maps,
    // then the relation map, each map as a blob through the wrappers above.
    return UsersToRoomsChartBody::fromByteArray(bytes, out);
}

QByteArray NetworkMessageUtil::toByteArray(const UsersToRoomsChart &chart)
{
    // Writes the same four fields in that order, the relation map taken from its values.
    return UsersToRoomsChartBody::toByteArray(chart);
}

} // namespace client_server_protocol_impl
