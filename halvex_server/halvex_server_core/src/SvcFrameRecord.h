#pragma once

#include <QByteArray>

namespace halvex_server_core {

// One video frame event sent to a receiver, until and after its
// confirmation. The two times come from different clocks (the server's and
// the receiver's); only differences of differences are compared.
struct SvcFrameRecord
{
    QByteArray senderUserSessionId;
    qint64 svcVideoFrameEventId = 0;
    qint64 sentUtcMillis = 0;
    // 0 until confirmed.
    qint64 clientUtcTimestampInMillis = 0;
    qint32 byteCount = 0;
};

} // namespace halvex_server_core
