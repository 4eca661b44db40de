#pragma once

#include "ConnectionAdmission.h"

#include <QtGlobal>

namespace halvex_server_core {

// How many connections of the TLS port that have not logged in (binary
// protocol) or authenticated (HTTP, WebSocket) the server keeps, from one
// source (an IPv4 address or an IPv6 /64 network) and from all together.
// Left at 0, each follows the process's open-files limit: a source may hold
// a sixty-fourth of it, and no more than an eighth of the connection cap of
// any face, so that one address never fills a cap; all sources together
// half of it, which leaves the rest to the connections that logged in, to
// the files served and to the database. Connections that logged in count
// nowhere: many users behind one company address all get in.
struct PortAdmissionLimits
{
    static constexpr qint64 openFilesPerSourceDivisor = 64;
    static constexpr int faceCapPerSourceDivisor = 8;
    static constexpr qint64 openFilesTotalDivisor = 2;
    // Taken for the open-files limit when the system does not tell it.
    static constexpr qint64 assumedOpenFilesLimit = 1024;

    // The first stage of every connection, a wait of its AdmissionTicket:
    // its first bytes must come within firstBytesTimeoutMillis of its
    // acceptance, and tell HTTP from the binary protocol. The beginning of
    // an HTTP method name waits methodPrefixWaitMillis for the rest before
    // it counts as the binary protocol. Meanwhile the socket decrypts at
    // most firstBytesBufferSize ahead.
    static constexpr qint64 firstBytesTimeoutMillis = 10000;
    static constexpr qint64 methodPrefixWaitMillis = 2000;
    static constexpr qint64 firstBytesBufferSize = 16 * 1024;

    // 0: from the open-files limit and the face caps.
    int maxPerSource = 0;
    // 0: from the open-files limit.
    int maxTotal = 0;

    // The bounds in force under the open-files limit (not positive:
    // unknown) and the smallest connection cap of a face (0: none).
    ConnectionAdmission::Limits resolved(qint64 openFilesLimit, int smallestFaceCap) const;
};

} // namespace halvex_server_core
