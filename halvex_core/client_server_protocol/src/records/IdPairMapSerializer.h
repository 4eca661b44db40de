#pragma once

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

// Id-to-id maps, such as ids to last-modified times: 16 raw bytes per
// entry, the little-endian key and value, back to back.
class IdPairMapSerializer
{
public:
    // Any length but whole pairs is refused, with a log line, and leaves the
    // out-argument alone; of a repeated key the first pair wins.
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *out);
    static QByteArray toByteArray(const QMap<qint64, qint64> &map);
};

} // namespace client_server_protocol
