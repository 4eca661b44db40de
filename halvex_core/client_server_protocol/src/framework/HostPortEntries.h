#pragma once

#include "framework/FieldCodecs.h"

#include "prime/HostPort.h"

namespace client_server_protocol {

// The host and port as given, never the null value, even when both are empty.
HostPort hostPortOf(const QString &host, quint16 port);
// The null value for an empty host or port 0: "no address".
HostPort validHostPortOrNull(const QString &host, quint16 port);

// A String host and a UInt16 port; a null value is written as "" and 0.
using HostPortEntries = CompositeEntries<HostPort, StringEntry, UInt16Entry, &hostPortOf,
                                         &HostPort::host, &HostPort::port>;
using OptionalHostPortEntries = CompositeEntries<HostPort, StringEntry, UInt16Entry,
                                                 &validHostPortOrNull, &HostPort::host,
                                                 &HostPort::port>;

} // namespace client_server_protocol
