/*
 * Turns checksum maps and presence maps into lists of short id-prefixed strings, one per entry,
 * for the text form of message fields.
 */
#include "records/EntityEntries.h"

namespace client_server_protocol {

QStringList checksumEntryTexts(const ChecksumByRoomId &checksums)
{
    QStringList texts;
    // QMap walks its keys in ascending order, and toHex gives two lowercase hex digits per byte.
    for (auto it = checksums.cbegin(); it != checksums.cend(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':')
                     + QString::fromLatin1(it.value().toHex()));
    return texts;
}

QStringList presenceEntryTexts(const PresenceStatusMap &statuses)
{
    QStringList texts;
    // Entries come out in the map's own stored order.
    for (const PresenceStatusMap::Entry &entry : statuses)
        texts.append(QString::number(entry.userId) + QLatin1Char(':') + entry.status.name());
    return texts;
}

} // namespace client_server_protocol
