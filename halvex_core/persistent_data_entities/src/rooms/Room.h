/*
 * Holds one room as a value: id, type, name, properties and two UTC millisecond times, all read
 * through getters only. The default form is null, with id 0 and type Private.
 * RoomSet::roomByRoomId returns that form for an unknown id, so callers check isNull before
 * trusting the other fields.
 */
#pragma once

#include "enumerations/RoomType.h"
#include "rooms/RoomProperties.h"

namespace persistent_data_entities {

// One chat room: a private conversation or a public room.
class Room
{
public:
    // The null form.
    Room() = default;
    Room(qint64 roomId, const RoomType &roomType, const QString &roomName,
         const RoomProperties &properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    RoomType roomType() const { return m_roomType; }
    const QString &roomName() const { return m_roomName; }
    const RoomProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_roomId = 0;
    RoomType m_roomType = RoomType::Private;
    QString m_roomName;
    RoomProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};

} // namespace persistent_data_entities
