#include "records/EntityEntries.h"

namespace client_server_protocol {

QStringList checksumEntryTexts(const ChecksumByRoomId &checksums)
{
    QStringList texts;
    for (auto it = checksums.cbegin(); it != checksums.cend(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':')
                     + QString::fromLatin1(it.value().toHex()));
    return texts;
}

QStringList presenceEntryTexts(const PresenceStatusMap &statuses)
{
    QStringList texts;
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':') + it.value().name());
    return texts;
}

} // namespace client_server_protocol
