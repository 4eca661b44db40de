#pragma once

#include "serialization/DataFrame.h"

#include <QByteArray>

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
    // False, after a critical log line, when the announced or the actual size
    // lies above maxUncompressedSize, when the two differ or when the stream
    // does not inflate.
    static bool uncompress(const QByteArray &compressed, QByteArray *body);
};

} // namespace client_server_protocol
