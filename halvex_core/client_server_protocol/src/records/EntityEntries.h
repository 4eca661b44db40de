#pragma once

#include "framework/FieldCodecs.h"
#include "records/AttachmentSerializer.h"
#include "records/EntityPageSerializer.h"
#include "records/IdPairMapSerializer.h"
#include "records/IdToBytesMapSerializer.h"
#include "records/PresenceStatusMapSerializer.h"
#include "records/RoomSerializer.h"
#include "records/SvcVideoFrameSerializer.h"
#include "records/TextMessageSerializer.h"
#include "records/UserPictureSerializer.h"
#include "records/UserSerializer.h"
#include "records/UserSessionInfoSerializer.h"
#include "records/UserToRoomRelationSerializer.h"
#include "records/UsersToRoomsChartSerializer.h"

#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "entity_sets/UserSet.h"

#include <QMap>

// Field codecs of the records and collections inside the bodies of the
// server's responses and events, each through its serializer. A record or
// collection that its serializer rejects fails the message.
namespace client_server_protocol {

// As SerializedEntry, for a record whose null form travels as an empty
// ByteArray that its serializer never sees.
template<typename Serializer, typename T, FixedString Name> struct NullWhenEmptyEntry
{
    using Value = T;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        QByteArray bytes;
        if (!BytesEntry::read(reader, index, &bytes))
            return false;
        if (bytes.isEmpty()) {
            *out = Value();
            return true;
        }
        return Serializer::fromByteArray(bytes, out) || reader.fail(index, Name.chars);
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendByteArray(value.isNull() ? QByteArray() : Serializer::toByteArray(value));
    }
};

// A collection that travels as the plain list of its records: read as the
// list, then built from it, so the collection's own ordering and one-per-key
// rule apply to what a peer sends.
template<typename ListCodec, typename Collection> struct CollectionAsListEntry
{
    using Value = Collection;
    static constexpr int entryCount = ListCodec::entryCount;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        typename ListCodec::Value list;
        if (!ListCodec::read(reader, index, &list))
            return false;
        *out = Collection(list);
        return true;
    }
    static void write(ArgList &args, const Value &value) { ListCodec::write(args, value.list()); }
};


using ChecksumByRoomId = QMap<qint64, QByteArray>;

using AttachmentEntry
    = SerializedEntry<AttachmentSerializer, persistent_data_entities::Attachment, "Attachment">;
using TextMessageEntry
    = SerializedEntry<TextMessageSerializer, persistent_data_entities::TextMessage, "TextMessage">;
using UserEntry = SerializedEntry<UserSerializer, persistent_data_entities::User, "User">;
using UserListEntry
    = SerializedEntry<UserSerializer, QList<persistent_data_entities::User>, "QList<User>">;
using UserSetEntry = CollectionAsListEntry<UserListEntry, persistent_data_entities::UserSet>;
using RoomSetEntry = SerializedEntry<RoomSerializer, persistent_data_entities::RoomSet, "RoomSet">;
using UserPictureEntry
    = SerializedEntry<UserPictureSerializer, persistent_data_entities::UserPicture, "UserPicture">;
using UserSessionInfoEntry
    = SerializedEntry<UserSessionInfoSerializer, persistent_data_entities::UserSessionInfo,
                      "UserSessionInfo">;
using UserSessionInfoListEntry
    = SerializedEntry<UserSessionInfoSerializer, persistent_data_entities::UserSessionInfoList,
                      "UserSessionInfoList">;
using SvcVideoFrameEntry
    = SerializedEntry<SvcVideoFrameSerializer, persistent_data_entities::SvcVideoFrame,
                      "SvcVideoFrame">;
using PresenceStatusMapEntry
    = SerializedEntry<PresenceStatusMapSerializer, PresenceStatusMap, "PresenceStatuses">;
using ChecksumByRoomIdEntry = SerializedEntry<IdToBytesMapSerializer, ChecksumByRoomId, "QMap">;
using EntityPageListEntry
    = SerializedEntry<EntityPageSerializer, persistent_data_entities::EntityPageList,
                      "EntityPageList">;
using UserToRoomRelationListEntry
    = SerializedEntry<UserToRoomRelationSerializer,
                      persistent_data_entities::UserToRoomRelationList, "UserToRoomRelationList">;
using UsersToRoomsChartEntry
    = NullWhenEmptyEntry<UsersToRoomsChartSerializer, persistent_data_entities::UsersToRoomsChart,
                         "UsersToRoomsChart">;

// The map's pairs as the raw 16-byte records of IdPairMapSerializer.
struct EntityIdToLastModifiedMapEntry
{
    using Value = persistent_data_entities::EntityIdToLastModifiedMap;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        QByteArray bytes;
        if (!BytesEntry::read(reader, index, &bytes))
            return false;
        return IdPairMapSerializer::fromByteArray(bytes, &out->entityIdToLastModifiedUtcMillis)
            || reader.fail(index, "EntityIdToLastModifiedMap");
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendByteArray(
            IdPairMapSerializer::toByteArray(value.entityIdToLastModifiedUtcMillis));
    }
};

// Room id and checksum pairs in the type-name text form: "5:0a1b".
QStringList checksumEntryTexts(const ChecksumByRoomId &checksums);
// "id:name" per user, in id order.
QStringList presenceEntryTexts(const PresenceStatusMap &statuses);

} // namespace client_server_protocol
