#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

#include "entity_sets/EntityPageList.h"
#include "enumerations/PresenceStatus.h"
#include "summaries/UsersToRoomsChart.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QMap>

namespace client_server_protocol_impl {

using namespace client_server_protocol;
using persistent_data_entities::EntityPage;
using persistent_data_entities::EntityPageList;
using persistent_data_entities::PresenceStatus;
using persistent_data_entities::UsersToRoomsChart;
using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationList;
using persistent_data_entities::UserToRoomRelationMap;

// The collections that message bodies carry. Presence statuses and id-to-id
// maps are packed raw, fixed-size little-endian records back to back; the
// rest are ArgLists. Readers write their out-argument only on success.
class NetworkMessageUtil
{
public:
    // 9 bytes per user: the id and the status byte. A shorter tail is
    // ignored and a repeated id keeps the later status; never fails.
    static bool presenceStatusesFromByteArray(const QByteArray &bytes,
                                              QMap<qint64, PresenceStatus> *out);
    static QByteArray presenceStatusesToByteArray(const QMap<qint64, PresenceStatus> &statuses);

    // An Int64 key and a ByteArray value per entry.
    static bool fromArgs(const ArgList &args, QMap<qint64, QByteArray> *out);
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, QByteArray> *out);
    static ArgList toArgs(const QMap<qint64, QByteArray> &map);
    static QByteArray toByteArray(const QMap<qint64, QByteArray> &map);

    // 16 bytes per entry: key and value. Any other length is refused; of a
    // repeated key the first pair wins.
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *out);
    static QByteArray toByteArray(const QMap<qint64, qint64> &map);

    static bool fromByteArray(const QByteArray &bytes, EntityPage *out);
    static QByteArray toByteArray(const EntityPage &page);
    static bool fromByteArray(const QByteArray &bytes, EntityPageList *out);
    static QByteArray toByteArray(const EntityPageList &pages);

    // The relation's null flag does not travel: it reads back as a relation.
    static bool fromByteArray(const QByteArray &bytes, UserToRoomRelation *out);
    static QByteArray toByteArray(const UserToRoomRelation &relation);
    static bool fromByteArray(const QByteArray &bytes, UserToRoomRelationList *out);
    static QByteArray toByteArray(const UserToRoomRelationList &relations);

    // The chart has no null form on the wire; repeated relations of one
    // user and room are read as one.
    static bool fromByteArray(const QByteArray &bytes, UsersToRoomsChart *out);
    static QByteArray toByteArray(const UsersToRoomsChart &chart);
};

} // namespace client_server_protocol_impl
