/*
 * Encodes a message once as plain frame pieces and once as compressed frame pieces, and wraps both
 * in one shared object.
 */
#include "EncodedFrames.h"

#include "framework/NetworkMessage.h"

namespace tcp_connection {

EncodedFrames::EncodedFrames(const QByteArrayList &plainPieces, const QByteArrayList &compressedPieces)
    : m_plainPieces(plainPieces)
    , m_compressedPieces(compressedPieces)
{
}

SharedEncodedFrames EncodedFrames::of(const client_server_protocol::NetworkMessage &message)
{
    const QByteArrayList plainPieces = message.toFramePieces(false);
    const QByteArrayList compressedPieces = message.toFramePieces(true);
    // When compression changes nothing, the plain list is stored in both fields, so they share one
    // copy of the bytes.
    return SharedEncodedFrames(new EncodedFrames(
            plainPieces, compressedPieces == plainPieces ? plainPieces : compressedPieces));
}

} // namespace tcp_connection
