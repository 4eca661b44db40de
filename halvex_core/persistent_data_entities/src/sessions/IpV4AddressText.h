#pragma once

#include <QString>

namespace persistent_data_entities {

// Dotted decimal text of an IPv4 address held most significant byte first,
// as QHostAddress::toIPv4Address gives it.
QString ipV4AddressToString(quint32 address);

} // namespace persistent_data_entities
