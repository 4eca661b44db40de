#include "records/PresenceStatusMapSerializer.h"

#include "serialization/LittleEndian.h"
#include "serialization/RawByteAppenders.h"

namespace client_server_protocol {

using persistent_data_entities::PresenceStatus;

namespace {

constexpr qsizetype presenceEntrySize = 9;

} // namespace

bool PresenceStatusMapSerializer::fromByteArray(const QByteArray &bytes,
                                                QMap<qint64, PresenceStatus> *out)
{
    QMap<qint64, PresenceStatus> statuses;
    for (qsizetype offset = 0; bytes.size() - offset >= presenceEntrySize;
         offset += presenceEntrySize) {
        const qint64 userId = little_endian::readValue<qint64>(bytes.constData() + offset);
        statuses.insert(userId, PresenceStatus::fromInt(qint8(bytes.at(offset + 8))));
    }
    *out = statuses;
    return true;
}

QByteArray PresenceStatusMapSerializer::toByteArray(const QMap<qint64, PresenceStatus> &statuses)
{
    QByteArray bytes;
    bytes.reserve(statuses.size() * presenceEntrySize);
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
        appendRawInt64(bytes, it.key());
        appendRawInt8(bytes, qint8(it.value().toInt()));
    }
    return bytes;
}

} // namespace client_server_protocol
