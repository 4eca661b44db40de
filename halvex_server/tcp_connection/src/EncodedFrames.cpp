#include "EncodedFrames.h"

#include "framework/NetworkMessage.h"

#include "serialization/DataFrame.h"

namespace tcp_connection {

EncodedFrames::EncodedFrames(const QByteArray &plainFrame, const QByteArray &compressedFrame)
    : m_plainFrame(plainFrame)
    , m_compressedFrame(compressedFrame)
{
}

SharedEncodedFrames EncodedFrames::of(const client_server_protocol::NetworkMessage &message)
{
    const QByteArray plainPayload = message.toByteArray(false);
    const QByteArray compressedPayload = message.toByteArray(true);
    const QByteArray plainFrame = DataFrame(plainPayload).toByteArray();
    const QByteArray compressedFrame = compressedPayload == plainPayload
            ? plainFrame
            : DataFrame(compressedPayload).toByteArray();
    return SharedEncodedFrames(new EncodedFrames(plainFrame, compressedFrame));
}

} // namespace tcp_connection
