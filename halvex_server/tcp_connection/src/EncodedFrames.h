#pragma once

#include <QByteArray>
#include <QSharedPointer>

namespace client_server_protocol {
class NetworkMessage;
}

namespace tcp_connection {

// A message that goes to many connections, framed once per form the clients
// can take: plain, and compressed for those that announced compression at
// their handshake. The encoding does not depend on anything else of a
// connection, so a thousand recipients cost two encodings, not a thousand.
// Immutable once made; shared across the socket worker threads.
class EncodedFrames
{
public:
    // Both frames of the message; where compression does not pay, the two
    // share one byte array.
    static QSharedPointer<const EncodedFrames> of(const client_server_protocol::NetworkMessage &message);

    const QByteArray &frame(bool isCompressionAllowed) const
    {
        return isCompressionAllowed ? m_compressedFrame : m_plainFrame;
    }

private:
    EncodedFrames(const QByteArray &plainFrame, const QByteArray &compressedFrame);

    QByteArray m_plainFrame;
    QByteArray m_compressedFrame;
};

using SharedEncodedFrames = QSharedPointer<const EncodedFrames>;

} // namespace tcp_connection
