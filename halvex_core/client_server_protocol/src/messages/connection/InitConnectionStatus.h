/*
 * The outcomes of binding a connection to a session, stored as qint8.
 */
#pragma once

#include "prime/Enumeration.h"

namespace client_server_protocol {

// The listed numbers are 0, 1 and 3; no item has the number 2.
#define HALVEX_INIT_CONNECTION_STATUS_VALUES(X)                                                    \
    X(Ok, 0)                                                                                       \
    X(UserSessionNotFound, 1)                                                                      \
    X(UnspecifiedError, 3)

// Whether a connection could be bound to the session it asked for.
class InitConnectionStatus : public Enumeration<InitConnectionStatus, qint8>
{
    // UnspecifiedError is the named fallback, and InitConnectionResponse also uses it as the null
    // value of its status field. Unknown numbers are logged with the quoted form.
    HALVEX_ENUMERATION(InitConnectionStatus, qint8, HALVEX_INIT_CONNECTION_STATUS_VALUES,
                       UnspecifiedError, "Unexpected statusValue:", UnknownNumberName::LoggedQuoted,
                       AllValues::NotListed)
};

} // namespace client_server_protocol
