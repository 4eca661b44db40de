#pragma once

#include "serialization/DataFrame.h"

#include <QByteArray>

#include <optional>

namespace client_server_protocol {

// The compressed form of a message body: the uncompressed length (32-bit
// big-endian) and one zlib stream, as qCompress writes it. Uncompressing is
// bounded, because the announced length and the stream come from the peer.
class CompressedBody
{
public:
    // No frame may carry a body that inflates beyond this.
    static constexpr qsizetype maxUncompressedSize = 4 * qsizetype(DataFrame::defaultMaxDataLength);

    CompressedBody() = delete;

    static QByteArray compress(const QByteArray &body);

    // The closing part of many bodies alike (a large room's member list in
    // the answer to each member), deflated once for all of them: a raw
    // deflate from a fresh state that refers back to nothing before it and
    // ends the stream.
    struct DeflatedTail
    {
        QByteArray deflated;
        quint32 adler32 = 1;
        qsizetype size = 0;
    };
    // The compressed body of a head followed by a deflated tail, without a
    // look at the tail's bytes: the pieces to write before and after
    // tail.deflated. Before it the length prefix, the zlib header and the
    // head deflated up to a full flush (byte-aligned, and nothing after it
    // refers back into it); after it the adler32 of the whole body. Any
    // inflater reads the three as the one stream of compress(head + tail).
    struct AroundTail
    {
        QByteArray before;
        QByteArray after;
    };

    // Empty results only where zlib cannot get memory for a stream: the
    // body then goes uncompressed.
    static std::optional<DeflatedTail> deflateTail(const QByteArray &tail);
    static std::optional<AroundTail> compressAroundTail(const QByteArray &head,
                                                        const DeflatedTail &tail);
    // False, after a critical log line, when the announced or the actual size
    // lies above maxUncompressedSize, when the two differ or when the stream
    // does not inflate.
    static bool uncompress(const QByteArray &compressed, QByteArray *body);
};

} // namespace client_server_protocol
