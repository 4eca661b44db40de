#pragma once

#include <QByteArrayList>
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
    // share their bytes.
    static QSharedPointer<const EncodedFrames> of(const client_server_protocol::NetworkMessage &message);

    // The frame as NetworkMessage::toFramePieces gives it: pieces to write
    // one after another, shared with every connection that takes this form.
    const QByteArrayList &pieces(bool isCompressionAllowed) const
    {
        return isCompressionAllowed ? m_compressedPieces : m_plainPieces;
    }

private:
    EncodedFrames(const QByteArrayList &plainPieces, const QByteArrayList &compressedPieces);

    QByteArrayList m_plainPieces;
    QByteArrayList m_compressedPieces;
};

using SharedEncodedFrames = QSharedPointer<const EncodedFrames>;

} // namespace tcp_connection
