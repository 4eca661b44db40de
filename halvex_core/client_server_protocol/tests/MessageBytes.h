#pragma once

#include "framework/CompressedBody.h"
#include "framework/NetworkMessageType.h"

#include "serialization/ArgList.h"
#include "serialization/ArgType.h"
#include "serialization/LittleEndian.h"
#include "serialization/RawByteAppenders.h"

#include <QByteArray>

// Messages built byte by byte, as a peer may send them: bodies that no
// message class writes, and the two wire forms of any body. Shared by the
// tests, the benchmark (benchmarks/) and the fuzz seed corpus writer.
namespace message_bytes {

// A body to make the decoder and its failure log spend as much as they can,
// sent before anyone has logged in: a LogoutRequest body without its request id: ArgList::maxNestingDepth
// nested lists around one String of 'x', bodySize bytes in all. It does not
// decode, so its "Wrong args:" line shows the whole nest; that text once
// kept a copy of the body per level.
inline QByteArray nestedLogoutBody(qsizetype bodySize)
{
    constexpr qsizetype sizedHeader = 1 + sizeof(qint32);
    const qsizetype textSize = bodySize - (ArgList::maxNestingDepth + 1) * sizedHeader;
    QByteArray body;
    body.reserve(bodySize);
    for (int level = 0; level < ArgList::maxNestingDepth; ++level) {
        body.append(char(ArgType::ArgList));
        little_endian::appendValue(body, qint32(bodySize - body.size() - sizeof(qint32)));
    }
    body.append(char(ArgType::String));
    little_endian::appendValue(body, qint32(textSize));
    body.append(QByteArray(textSize, 'x'));
    return body;
}

// The type header and the body, as one frame carries it.
inline QByteArray plainMessage(client_server_protocol::NetworkMessageType type,
                               const QByteArray &body)
{
    QByteArray bytes;
    appendRawInt16(bytes, type.toInt16());
    return bytes + body;
}

// The compression mark, the type header and the compressed body.
inline QByteArray compressedMessage(client_server_protocol::NetworkMessageType type,
                                    const QByteArray &body)
{
    QByteArray bytes;
    appendRawInt16(bytes,
                   qint16(client_server_protocol::NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
    appendRawInt16(bytes, type.toInt16());
    return bytes + client_server_protocol::CompressedBody::compress(body);
}

// The nest in one uncompressed frame of the largest size a peer may send.
inline QByteArray nestedLogoutInOneFrame()
{
    using namespace client_server_protocol;
    return plainMessage(NetworkMessageType::LogoutRequest,
                        nestedLogoutBody(DataFrame::defaultMaxDataLength - sizeof(qint16)));
}

// The nest compressed, inflating to the largest body a peer may send.
inline QByteArray nestedLogoutCompressed()
{
    using namespace client_server_protocol;
    return compressedMessage(NetworkMessageType::LogoutRequest,
                             nestedLogoutBody(CompressedBody::maxUncompressedSize));
}

} // namespace message_bytes
