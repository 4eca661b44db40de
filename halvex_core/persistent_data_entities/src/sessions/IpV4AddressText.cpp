#include "sessions/IpV4AddressText.h"

namespace persistent_data_entities {

QString ipV4AddressToString(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xff)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

} // namespace persistent_data_entities
