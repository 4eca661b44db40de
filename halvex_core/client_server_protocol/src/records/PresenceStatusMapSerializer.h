#pragma once

#include "records/PresenceStatusMap.h"

#include <QByteArray>

namespace client_server_protocol {

// Users' presence statuses by user id: 9 raw bytes per user, the
// little-endian id and the status byte, back to back.
class PresenceStatusMapSerializer
{
public:
    // A shorter tail is ignored and a repeated id keeps the later status;
    // never fails.
    static bool fromByteArray(const QByteArray &bytes, PresenceStatusMap *out);
    static QByteArray toByteArray(const PresenceStatusMap &statuses);
};

} // namespace client_server_protocol
