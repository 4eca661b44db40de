#pragma once

#include <QByteArray>
#include <QList>

namespace tcp_connection_impl {

// Cuts the frames of a client's byte stream from the front of its input
// buffer. The one place of the socket worker that knows the frame layout.
//
// What stays in the buffer is bounded: a partial frame (at most the header
// and the largest payload), or, when no signature is found, only the last
// bytes that could still begin one. Junk before a signature is dropped.
// A frame is refused when its header gives an impossible length or its
// checksum does not match; the caller decides what refusals cost the peer.
class FrameCutter
{
public:
    struct Result
    {
        QList<QByteArray> payloads; // in stream order
        int refusedFrameCount = 0;
    };

    FrameCutter() = delete;

    static Result cut(QByteArray *buffer, int maxPayloadSize);
};

} // namespace tcp_connection_impl
