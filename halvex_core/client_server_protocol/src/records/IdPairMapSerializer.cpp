#include "records/IdPairMapSerializer.h"

#include "serialization/LittleEndian.h"
#include "serialization/RawByteAppenders.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

constexpr qsizetype idPairSize = 16;

} // namespace

bool IdPairMapSerializer::fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *out)
{
    // A length between whole pairs would leave bytes unread; such data is
    // damaged, not a map.
    if (bytes.size() % idPairSize != 0) {
        qCritical() << "Invalid byteArray.length():" << bytes.size();
        return false;
    }
    // Backwards with a hint at the front: ascending data, as written, is
    // read in linear time, and of a repeated key the first pair wins.
    QMap<qint64, qint64> map;
    for (qsizetype offset = bytes.size() - idPairSize; offset >= 0; offset -= idPairSize) {
        const char *pair = bytes.constData() + offset;
        map.insert(map.cbegin(), little_endian::readValue<qint64>(pair),
                   little_endian::readValue<qint64>(pair + 8));
    }
    *out = map;
    return true;
}

QByteArray IdPairMapSerializer::toByteArray(const QMap<qint64, qint64> &map)
{
    QByteArray bytes;
    bytes.reserve(map.size() * idPairSize);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        appendRawInt64(bytes, it.key());
        appendRawInt64(bytes, it.value());
    }
    return bytes;
}

} // namespace client_server_protocol
