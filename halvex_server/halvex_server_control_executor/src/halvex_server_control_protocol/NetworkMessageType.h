/*
 * Defines the control channel's message type codes as a qint16 enumeration. Each X(name, value)
 * entry of the list macro becomes one named value. A number that is not in the list decodes as
 * Unknown (0) and is logged with the prefix "Unexpected value:".
 */
#pragma once

#include "prime/Enumeration.h"

namespace halvex_server_control_protocol {

// These numbers are the type codes that go on the wire, so an existing entry's number must not
// change.
#define HALVEX_CONTROL_MESSAGE_TYPE_VALUES(X)                                                      \
    X(Unknown, 0)                                                                                  \
    X(ServerErrorEvent, 1)                                                                         \
    X(PingRequest, 10)                                                                             \
    X(PingResponse, 11)                                                                            \
    X(ServerInitialInfoRequest, 12)                                                                \
    X(ServerInitialInfoResponse, 13)                                                               \
    X(CreateOrUpdateAdminAccountCommand, 14)

// The types of the control channel's messages.
class NetworkMessageType : public Enumeration<NetworkMessageType, qint16>
{
    HALVEX_ENUMERATION(NetworkMessageType, qint16, HALVEX_CONTROL_MESSAGE_TYPE_VALUES, Unknown,
                       "Unexpected value:", UnknownNumberName::LoggedPlain, AllValues::NotListed)
};

} // namespace halvex_server_control_protocol
