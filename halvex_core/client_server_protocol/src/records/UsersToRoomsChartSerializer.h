#pragma once

#include "summaries/UsersToRoomsChart.h"

#include <QByteArray>

namespace client_server_protocol {

// The users-to-rooms chart as an ArgList: the target user, the two id maps
// (IdPairMapSerializer) and the relations. The chart has no null form on
// the wire; repeated relations of one user and room are read as one.
class UsersToRoomsChartSerializer
{
public:
    static bool fromByteArray(const QByteArray &bytes,
                              persistent_data_entities::UsersToRoomsChart *out);
    static QByteArray toByteArray(const persistent_data_entities::UsersToRoomsChart &chart);
};

} // namespace client_server_protocol
