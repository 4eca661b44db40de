/*
 * Builds a Room from its stored values and renders it for logs. The full constructor is what sets
 * isNull to false. toString nests the room type's name and the properties' own text form instead
 * of printing them raw.
 */
#include "rooms/Room.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

Room::Room(qint64 roomId, const RoomType &roomType, const QString &roomName,
           const RoomProperties &properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_roomType(roomType)
    , m_roomName(roomName)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString Room::toString() const
{
    return ToStringBuilder(QStringLiteral("Room"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_roomId", m_roomId)
        .addString("m_roomType.name()", m_roomType.name())
        .addString("m_roomName", m_roomName)
        .addString("m_properties.toString()", m_properties.toString())
        .addInt64("m_createdUtcMillis", m_createdUtcMillis)
        .addInt64("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis)
        .toString();
}

} // namespace persistent_data_entities
