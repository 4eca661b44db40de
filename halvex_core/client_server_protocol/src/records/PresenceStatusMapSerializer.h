#pragma once

#include "enumerations/PresenceStatus.h"

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

// Users' presence statuses by user id: 9 raw bytes per user, the
// little-endian id and the status byte, back to back.
class PresenceStatusMapSerializer
{
public:
    // A shorter tail is ignored and a repeated id keeps the later status;
    // never fails.
    static bool fromByteArray(const QByteArray &bytes,
                              QMap<qint64, persistent_data_entities::PresenceStatus> *out);
    static QByteArray
    toByteArray(const QMap<qint64, persistent_data_entities::PresenceStatus> &statuses);
};

} // namespace client_server_protocol
