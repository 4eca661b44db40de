/*
 * Writes payloads as framed byte blocks and cuts checked frames back out of a growing input
 * buffer. toByteArray lays out the signature, length, checksum and payload. takeStep looks at the
 * front of the buffer and returns one step: more bytes needed, a frame, or something dropped.
 * readFrom loops over those steps and logs each drop through logDrop. The offsets below and
 * DataFrame::headerSize describe the same 16-byte header.
 */
#include "serialization/DataFrame.h"

#include "serialization/DataFrameStep_p.h"
#include "serialization/LittleEndian.h"

#include <QDebug>

namespace {

const QByteArray frameSignature = QByteArrayLiteral("XPDEVDF:");
// The length follows the 8-byte signature and the checksum follows the length: 8 + 4 = 12, and the
// header ends at 12 + 4 = 16.
constexpr int lengthOffset = 8;
constexpr int checksumOffset = 12;

} // namespace

// Any payload, even an empty one, makes a non-null frame; only the default constructor gives the
// null frame.
DataFrame::DataFrame(const QByteArray &payload)
    : m_isNull(false)
    , m_data(payload)
{
}

const QByteArray &DataFrame::signature()
{
    return frameSignature;
}

qint32 DataFrame::checksum(const QByteArray &payload)
{
    // h = h * 31 + b over the bytes as signed values, wrapping in 32 bits.
    // Four steps at once shorten the chain of dependent multiplications.
    const auto b = [&payload](qsizetype i) { return quint32(qint32(qint8(payload[i]))); };
    constexpr quint32 p1 = 31u, p2 = p1 * p1, p3 = p2 * p1, p4 = p3 * p1;
    // Unsigned arithmetic wraps without undefined behaviour; the final cast gives back the signed
    // value.
    quint32 h = 0;
    qsizetype i = 0;
    for (; i + 4 <= payload.size(); i += 4)
        h = h * p4 + b(i) * p3 + b(i + 1) * p2 + b(i + 2) * p1 + b(i + 3);
    // The last one to three bytes take single steps; e.g. {0x01, 0xFF} gives 1, then 1 * 31 - 1 =
    // 30.
    for (; i < payload.size(); ++i)
        h = h * p1 + b(i);
    return qint32(h);
}

QByteArray DataFrame::toByteArray() const
{
    QByteArray frame;
    // Reserved once, so the header and payload go in without regrowing.
    frame.reserve(headerSize + m_data.size());
    frame.append(frameSignature);
    little_endian::appendValue(frame, qint32(m_data.size()));
    little_endian::appendValue(frame, checksum(m_data));
    frame.append(m_data);
    return frame;
}

DataFrame DataFrame::readFrom(QByteArray *buffer, int maxDataLength)
{
    using data_frame_impl::DataFrameStep;
    for (;;) {
        const DataFrameStep step = data_frame_impl::takeStep(buffer, maxDataLength);
        // Junk and an impossible length loop on, since the buffer has shrunk. A wrong checksum
        // ends the call with the null frame even if another whole frame follows; the next call
        // takes that frame.
        if (step.kind == DataFrameStep::NeedMoreBytes)
            return {};
        if (step.kind == DataFrameStep::Frame)
            return step.frame;
        data_frame_impl::logDrop(step);
        if (step.kind == DataFrameStep::WrongChecksum)
            return {};
    }
}

namespace data_frame_impl {

DataFrameStep takeStep(QByteArray *buffer, int maxDataLength)
{
    const qsizetype index = buffer->indexOf(frameSignature);
    if (index < 0) {
        // Seven bytes can hold all but the last byte of a signature split across reads: e.g. 100
        // bytes of junk shrink to their last 7.
        const qsizetype kept = frameSignature.size() - 1;
        if (buffer->size() > kept)
            *buffer = buffer->right(kept); // a fresh small buffer: the junk's memory goes
        return {};
    }
    if (index > 0) {
        buffer->remove(0, index);
        // Only the junk goes in this step; the frame now at the front is judged on the next.
        return {DataFrameStep::JunkDropped, {}, index};
    }
    if (buffer->size() < DataFrame::headerSize)
        return {};
    const qint32 length = little_endian::readValue<qint32>(buffer->constData() + lengthOffset);
    // Judged before the payload arrives, so a huge announced length is refused at once and the
    // buffer never grows to wait for it.
    if (length < 0 || length > maxDataLength) {
        // Only the 8 signature bytes go. The search restarts right after them, so a real signature
        // among the header's other bytes or the supposed payload is still found.
        buffer->remove(0, frameSignature.size());
        return {DataFrameStep::InvalidLength, {}, length};
    }
    // qsizetype keeps 16 + length from overflowing int when length is near the int maximum.
    if (buffer->size() < DataFrame::headerSize + qsizetype(length))
        return {};
    const qint32 expected = little_endian::readValue<qint32>(buffer->constData() + checksumOffset);
    const QByteArray payload = buffer->mid(DataFrame::headerSize, length);
    // The frame is removed before the comparison, so a frame with a wrong checksum is consumed
    // either way.
    buffer->remove(0, DataFrame::headerSize + qsizetype(length));
    const qint32 actual = DataFrame::checksum(payload);
    if (actual != expected)
        return {DataFrameStep::WrongChecksum, {}, actual, expected};
    return {DataFrameStep::Frame, DataFrame(payload)};
}

void logDrop(const DataFrameStep &step)
{
    switch (step.kind) {
    case DataFrameStep::JunkDropped:
        qCritical() << "Data frame signature " << frameSignature << " found at index" << step.first
                    << " while expected at zero index. All previous data will be ignored.";
        break;
    case DataFrameStep::InvalidLength:
        qCritical() << "Invalid dataLength:" << step.first;
        break;
    case DataFrameStep::WrongChecksum:
        qCritical() << "Wrong checksum:" << step.first << ", while" << step.second << "expected";
        break;
    case DataFrameStep::NeedMoreBytes:
    case DataFrameStep::Frame:
        break;
    }
}

} // namespace data_frame_impl
