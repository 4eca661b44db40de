/*
 * Declares which server-wide setting a server property holds, as a qint8 enumeration built from a
 * name and number list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// Which server-wide setting a server property holds (5 is no value).
#define HALVEX_SERVER_PROPERTY_TYPE_VALUES(X)                                                      \
    X(Undefined, 0)                                                                                \
    X(BasicGlobalPermissions, 1)                                                                   \
    X(WebApiAccessTokens, 2)                                                                       \
    X(BasicPublicRoomPermissions, 3)                                                               \
    X(BasicPrivateRoomPermissions, 4)                                                              \
    X(ServerSslOptions, 6)                                                                         \
    X(PushNotificationOptions, 7)                                                                  \
    X(DirectoryServerOptions, 8)                                                                   \
    X(SmtpServerOptions, 9)                                                                        \
    X(UserSelfRegistrationOptions, 10)                                                             \
    X(HalvexServerId, 11)                                                                          \
    X(SelfSignedSslCertificateOptions, 12)

// Settings run 1 to 12 with 0 as Undefined, so a zero number names no setting and 13 or higher is
// unlisted; the permission entries are 1, 3 and 4, the SSL entries 6 and 12.
class ServerPropertyType : public Enumeration<ServerPropertyType, qint8>
{
    // Undefined, at 0, is the value handed to the macro right after the list; a new setting would
    // take a free number such as 13, at most 127 for qint8.
    HALVEX_ENUMERATION(ServerPropertyType, qint8, HALVEX_SERVER_PROPERTY_TYPE_VALUES, Undefined,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)
};

} // namespace persistent_data_entities
