/*
 * Serializes single relations and relation lists through one record body private to this file, so
 * all four public methods share one entry layout: user id, room id, properties blob. Singles go
 * straight to the body, the list reader goes through RecordSerializer and the list writer through
 * RecordList.
 */
#include "records/UserToRoomRelationSerializer.h"

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

namespace client_server_protocol {

using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationList;

namespace {

using UserToRoomRelationBody = RecordBody<
    UserToRoomRelation, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
    RecordEntry<&UserToRoomRelation::userId, Int64Entry>,
    RecordEntry<&UserToRoomRelation::roomId, Int64Entry>,
    RecordEntry<
        &UserToRoomRelation::properties,
        RecordBlobEntry<persistent_data_entities::UserToRoomRelationProperties>>>;

} // namespace

bool UserToRoomRelationSerializer::fromByteArray(const QByteArray &bytes, UserToRoomRelation *out)
{
    return UserToRoomRelationBody::fromByteArray(bytes, out);
}

QByteArray UserToRoomRelationSerializer::toByteArray(const UserToRoomRelation &relation)
{
    return UserToRoomRelationBody::toByteArray(relation);
}

bool UserToRoomRelationSerializer::fromByteArray(const QByteArray &bytes,
                                                 UserToRoomRelationList *out)
{
    return RecordSerializer<UserToRoomRelationBody, UserToRoomRelationList>::fromByteArray(bytes,
                                                                                           out);
}

QByteArray UserToRoomRelationSerializer::toByteArray(const UserToRoomRelationList &relations)
{
    // The list is written in its own order; nothing here sorts it or drops repeated relations.
    return RecordList<UserToRoomRelationBody>::toByteArray(relations);
}

} // namespace client_server_protocol
