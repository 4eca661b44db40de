/*
 * Packs a PresenceStatusMap as raw 9-byte records, each a little-endian user id followed by one
 * status byte. Unpacking collects those records into a list and lets the map's constructor order
 * them by id and settle repeated ids.
 */
#include "records/PresenceStatusMapSerializer.h"

#include "serialization/LittleEndian.h"
#include "serialization/RawByteAppenders.h"

namespace client_server_protocol {

using persistent_data_entities::PresenceStatus;

namespace {

constexpr qsizetype presenceEntrySize = 9;

} // namespace

bool PresenceStatusMapSerializer::fromByteArray(const QByteArray &bytes, PresenceStatusMap *out)
{
    QList<PresenceStatusMap::Entry> entries;
    // Reserves one slot per whole entry. For example, 20 bytes reserve 2, read offsets 0 and 9,
    // and drop the 2-byte tail.
    entries.reserve(bytes.size() / presenceEntrySize);
    for (qsizetype offset = 0; bytes.size() - offset >= presenceEntrySize;
         offset += presenceEntrySize) {
        const qint64 userId = little_endian::readValue<qint64>(bytes.constData() + offset);
        // The status byte is read as a signed qint8 before PresenceStatus::fromInt.
        entries.append({userId, PresenceStatus::fromInt(qint8(bytes.at(offset + 8)))});
    }
    *out = PresenceStatusMap(std::move(entries));
    return true;
}

QByteArray PresenceStatusMapSerializer::toByteArray(const PresenceStatusMap &statuses)
{
    QByteArray bytes;
    bytes.reserve(statuses.size() * presenceEntrySize);
    // Entries go out in the map's ascending id order, each the 8-byte id and then the status
    // narrowed to one byte.
    for (const PresenceStatusMap::Entry &entry : statuses) {
        appendRawInt64(bytes, entry.userId);
        appendRawInt8(bytes, qint8(entry.status.toInt()));
    }
    return bytes;
}

} // namespace client_server_protocol
