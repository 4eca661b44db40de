#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The kind of client application; it decides which sessions expire, which
// survive a lost connection and which get mobile pushes.
#define HALVEX_CLIENT_TYPE_VALUES(X)                                                               \
    X(Unknown, 0) X(Windows, 1) X(MacOS, 2) X(LinuxDesktop, 3) X(Android, 4) X(iOS, 5) X(Web, 6)

class ClientType : public Enumeration<ClientType, qint8>
{
    HALVEX_ENUMERATION(ClientType, qint8, HALVEX_CLIENT_TYPE_VALUES, Unknown,
                       "Unexpected intValue:", UnknownNumberName::LoggedPlain, AllValues::NotListed)

public:
    bool isMobile() const { return value() == Android || value() == iOS; }
};

} // namespace persistent_data_entities
