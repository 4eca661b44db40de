#include "framework/CompressedBody.h"

#include <QDebug>
#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace client_server_protocol {

namespace {

constexpr qsizetype lengthPrefixSize = 4;
// The output grows as the stream yields it, so a body that announces much
// and inflates little costs little memory.
constexpr qsizetype initialOutputSize = 64 * 1024;

class Inflater
{
public:
    Inflater() { m_isReady = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_isReady)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Inflates the whole stream; fails when it yields more than maxSize bytes.
    bool inflateAll(const char *input, qsizetype inputSize, qsizetype maxSize, QByteArray *out)
    {
        if (!m_isReady || inputSize > qsizetype(std::numeric_limits<uInt>::max()))
            return false;
        // Also clears whatever a previous, broken stream left behind.
        inflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
        m_stream.avail_in = uInt(inputSize);
        // One byte of room beyond maxSize shows a stream that yields more.
        const qsizetype outputLimit = maxSize + 1;
        QByteArray output(qMin(outputLimit, initialOutputSize), Qt::Uninitialized);
        qsizetype produced = 0;
        for (;;) {
            if (produced == output.size())
                output.resize(qMin(outputLimit, output.size() * 2));
            m_stream.next_out = reinterpret_cast<Bytef *>(output.data() + produced);
            m_stream.avail_out = uInt(output.size() - produced);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            produced = output.size() - qsizetype(m_stream.avail_out);
            if (produced > maxSize)
                return false;
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK)
                return false; // corrupt, or cut off before its end
        }
        output.truncate(produced);
        *out = output;
        return true;
    }

private:
    z_stream m_stream{};
    bool m_isReady = false;
};

// Raw deflate streams, without the zlib header and trailer, each from a
// fresh state: pieces that join into one zlib stream.
class RawDeflater
{
public:
    RawDeflater()
    {
        m_isReady = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS,
                                 defaultMemoryLevel, Z_DEFAULT_STRATEGY)
                == Z_OK;
    }
    ~RawDeflater()
    {
        if (m_isReady)
            deflateEnd(&m_stream);
    }
    RawDeflater(const RawDeflater &) = delete;
    RawDeflater &operator=(const RawDeflater &) = delete;

    // Appends input deflated and ended by flush: Z_FINISH for the stream's
    // last blocks, Z_FULL_FLUSH for blocks that others follow.
    bool deflateFresh(const QByteArray &input, int flush, QByteArray *out)
    {
        if (!m_isReady)
            return false;
        deflateReset(&m_stream);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        qsizetype used = out->size();
        // The bound holds for Z_FINISH; a flush adds a few bytes.
        out->resize(used + qsizetype(deflateBound(&m_stream, uLong(input.size()))) + flushMargin);
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef *>(out->data() + used);
            m_stream.avail_out = uInt(out->size() - used);
            const int result = deflate(&m_stream, flush);
            used = out->size() - qsizetype(m_stream.avail_out);
            const bool isDone = flush == Z_FINISH ? result == Z_STREAM_END
                                                  : result == Z_OK && m_stream.avail_out > 0;
            if (isDone)
                break;
            if ((result != Z_OK && result != Z_BUF_ERROR) || m_stream.avail_out > 0)
                return false;
            out->resize(out->size() + flushMargin);
        }
        out->truncate(used);
        return true;
    }

private:
    static constexpr int defaultMemoryLevel = 8;
    static constexpr qsizetype flushMargin = 64;

    z_stream m_stream{};
    bool m_isReady = false;
};

// Setting up a deflate stream costs far more than compressing a typical
// body, so each thread keeps one and resets it.
RawDeflater &threadRawDeflater()
{
    thread_local RawDeflater deflater;
    return deflater;
}

// The header deflateInit writes at the default level and window.
constexpr char zlibHeader[] = {char(0x78), char(0x9C)};

QByteArray lengthPrefixAndZlibHeader(qsizetype bodySize)
{
    QByteArray bytes(lengthPrefixSize, Qt::Uninitialized);
    qToBigEndian(quint32(bodySize), bytes.data());
    bytes.append(zlibHeader, qsizetype(sizeof zlibHeader));
    return bytes;
}

quint32 adler32Of(const QByteArray &bytes)
{
    return quint32(adler32_z(1, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(sizeof value, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

// The same bytes as qCompress at the default level: a zlib stream is its
// header, the raw deflate and the adler32 of the body.
QByteArray CompressedBody::compress(const QByteArray &body)
{
    QByteArray compressed = lengthPrefixAndZlibHeader(body.size());
    if (!threadRawDeflater().deflateFresh(body, Z_FINISH, &compressed))
        return qCompress(body, -1);
    compressed.append(bigEndian32(adler32Of(body)));
    return compressed;
}

std::optional<CompressedBody::DeflatedTail> CompressedBody::deflateTail(const QByteArray &tail)
{
    DeflatedTail deflated;
    if (!threadRawDeflater().deflateFresh(tail, Z_FINISH, &deflated.deflated))
        return std::nullopt;
    deflated.adler32 = adler32Of(tail);
    deflated.size = tail.size();
    return deflated;
}

std::optional<CompressedBody::AroundTail> CompressedBody::compressAroundTail(const QByteArray &head,
                                                                             const DeflatedTail &tail)
{
    AroundTail around;
    around.before = lengthPrefixAndZlibHeader(head.size() + tail.size);
    if (!head.isEmpty() && !threadRawDeflater().deflateFresh(head, Z_FULL_FLUSH, &around.before))
        return std::nullopt;
    around.after = bigEndian32(quint32(adler32_combine(adler32Of(head), tail.adler32, z_off_t(tail.size))));
    return around;
}

bool CompressedBody::uncompress(const QByteArray &compressed, QByteArray *body)
{
    if (compressed.size() < lengthPrefixSize) {
        qCritical() << "Compressed body too short:" << compressed.size();
        return false;
    }
    const quint32 announcedSize = qFromBigEndian<quint32>(compressed.constData());
    if (qsizetype(announcedSize) > maxUncompressedSize) {
        qCritical() << "Compressed body announces" << announcedSize << "bytes, above the limit of"
                    << maxUncompressedSize;
        return false;
    }
    // qCompress writes an empty body as the length prefix alone, without a stream.
    if (announcedSize == 0 && compressed.size() == lengthPrefixSize) {
        *body = QByteArray();
        return true;
    }
    // Setting up an inflate stream costs more than inflating a typical body.
    thread_local Inflater inflater;
    QByteArray inflated;
    if (!inflater.inflateAll(compressed.constData() + lengthPrefixSize,
                             compressed.size() - lengthPrefixSize, announcedSize, &inflated)) {
        qCritical() << "Cannot inflate compressed body that announces" << announcedSize << "bytes";
        return false;
    }
    if (inflated.size() != qsizetype(announcedSize)) {
        qCritical() << "Compressed body inflates to" << inflated.size()
                    << "bytes instead of the announced" << announcedSize;
        return false;
    }
    *body = inflated;
    return true;
}

} // namespace client_server_protocol
