/*
 * Serializes a users-to-rooms chart as a four-entry ArgList: the target user id, the user and room
 * id-to-last-modified maps through IdPairMapSerializer, and the relation map carried as a relation
 * list. The two helper functions adapt the map to UserToRoomRelationSerializer's list form, and
 * the public methods only forward to the private body.
 */
#include "records/UsersToRoomsChartSerializer.h"

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "records/IdPairMapSerializer.h"
#include "records/UserToRoomRelationSerializer.h"

namespace client_server_protocol {

using persistent_data_entities::UsersToRoomsChart;
using persistent_data_entities::UserToRoomRelationList;
using persistent_data_entities::UserToRoomRelationMap;

namespace {

// The relations travel as a list in key order; the map keeps one per key.
bool relationMapFromByteArray(const QByteArray &bytes, UserToRoomRelationMap *out)
{
    UserToRoomRelationList relations;
    // A list that fails to read returns before the assignment, so out is written only after the
    // whole list has been read.
    if (!UserToRoomRelationSerializer::fromByteArray(bytes, &relations))
        return false;
    *out = UserToRoomRelationMap::fromList(relations);
    return true;
}

QByteArray relationMapToByteArray(const UserToRoomRelationMap &relations)
{
    // values() yields the relations in key order, so the list on the wire is ordered by key.
    return UserToRoomRelationSerializer::toByteArray(relations.values());
}

using IdToIdMapEntry
    = SerializedEntry<IdPairMapSerializer, QMap<qint64, qint64>, "QMap<qint64, qint64>">;

using UsersToRoomsChartBody
    = RecordBody<UsersToRoomsChart, RecordFailureLog::WrongArgs, NullRecord::NotOnWire,
                 RecordEntry<&UsersToRoomsChart::targetUserId, Int64Entry>,
                 RecordEntry<&UsersToRoomsChart::userIdToLastModifiedPairs, IdToIdMapEntry>,
                 RecordEntry<&UsersToRoomsChart::roomIdToLastModifiedPairs, IdToIdMapEntry>,
                 RecordEntry<&UsersToRoomsChart::userToRoomRelations,
                             StrictBlobEntry<UserToRoomRelationMap, &relationMapFromByteArray,
                                             &relationMapToByteArray, "UserToRoomRelationMap">>>;

} // namespace

bool UsersToRoomsChartSerializer::fromByteArray(const QByteArray &bytes, UsersToRoomsChart *out)
{
    // Failures are logged under the WrongArgs rule, and no null chart is on the wire, so any chart
    // read here is a valid one.
    return UsersToRoomsChartBody::fromByteArray(bytes, out);
}

QByteArray UsersToRoomsChartSerializer::toByteArray(const UsersToRoomsChart &chart)
{
    return UsersToRoomsChartBody::toByteArray(chart);
}

} // namespace client_server_protocol
