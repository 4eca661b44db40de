/*
 * Computes the chart's checksum by packing its fields into raw bytes in a fixed order and taking
 * the SHA-1. Also gives a size-only text form for logs.
 */
#include "summaries/UsersToRoomsChart.h"

#include "prime/ToStringBuilder.h"
#include "serialization/RawByteAppenders.h"

#include <QCryptographicHash>

namespace persistent_data_entities {

namespace {

// QMap iterates in ascending key order, so two maps with the same pairs add the same bytes.
void appendPairs(QByteArray &bytes, const QMap<qint64, qint64> &pairs)
{
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        appendRawInt64(bytes, it.key());
        appendRawInt64(bytes, it.value());
    }
}

} // namespace

UsersToRoomsChart::UsersToRoomsChart(qint64 targetUserId,
                                     const QMap<qint64, qint64> &userIdToLastModifiedPairs,
                                     const QMap<qint64, qint64> &roomIdToLastModifiedPairs,
                                     const UserToRoomRelationMap &userToRoomRelations)
    : m_isNull(false)
    , m_targetUserId(targetUserId)
    , m_userIdToLastModifiedPairs(userIdToLastModifiedPairs)
    , m_roomIdToLastModifiedPairs(roomIdToLastModifiedPairs)
    , m_userToRoomRelations(userToRoomRelations)
{
}

QByteArray UsersToRoomsChart::checksum() const
{
    QByteArray input;
    // The null flag goes first, so a null chart and a non-null one with a zero id and empty maps
    // hash differently.
    appendRawInt8(input, m_isNull ? 1 : 0);
    appendRawInt64(input, m_targetUserId);
    appendPairs(input, m_userIdToLastModifiedPairs);
    appendPairs(input, m_roomIdToLastModifiedPairs);
    // Each relation adds its user id, its room id and its properties' byte form, in the order
    // values() returns them.
    for (const UserToRoomRelation &relation : m_userToRoomRelations.values()) {
        appendRawInt64(input, relation.userId());
        appendRawInt64(input, relation.roomId());
        input.append(relation.properties().toByteArray());
    }
    // SHA-1 gives 20 bytes.
    return QCryptographicHash::hash(input, QCryptographicHash::Sha1);
}

QString UsersToRoomsChart::toString() const
{
    ToStringBuilder builder(QStringLiteral("UsersToRoomsChart"));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.addInt64(QStringLiteral("m_targetUserId"), m_targetUserId);
    builder.addInt64(QStringLiteral("m_userIdToLastModifiedPairs.size()"),
                     m_userIdToLastModifiedPairs.size());
    builder.addInt64(QStringLiteral("m_roomIdToLastModifiedPairs.size()"),
                     m_roomIdToLastModifiedPairs.size());
    builder.addInt64(QStringLiteral("m_userToRoomRelations.size()"), m_userToRoomRelations.size());
    return builder.toString();
}

} // namespace persistent_data_entities
