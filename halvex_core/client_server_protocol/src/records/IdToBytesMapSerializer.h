#pragma once

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

// Byte values by id, such as checksums by room id: an ArgList of an Int64
// key and a ByteArray value per entry. Readers write their out-argument
// only on success.
class IdToBytesMapSerializer
{
public:
    static bool fromArgs(const ArgList &args, QMap<qint64, QByteArray> *out);
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, QByteArray> *out);
    static ArgList toArgs(const QMap<qint64, QByteArray> &map);
    static QByteArray toByteArray(const QMap<qint64, QByteArray> &map);
};

} // namespace client_server_protocol
