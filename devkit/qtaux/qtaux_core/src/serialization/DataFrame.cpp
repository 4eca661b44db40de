#include "serialization/DataFrame.h"

#include "serialization/LittleEndian.h"

#include <QDebug>

namespace {

const QByteArray frameSignature = QByteArrayLiteral("XPDEVDF:");
constexpr int lengthOffset = 8;
constexpr int checksumOffset = 12;

// Drops whatever precedes the first signature; false when there is none.
bool moveSignatureToFront(QByteArray *buffer)
{
    const qsizetype index = buffer->indexOf(frameSignature);
    if (index < 0)
        return false;
    if (index > 0) {
        qCritical() << "Data frame signature " << frameSignature << " found at index" << index
                    << " while expected at zero index. All previous data will be ignored.";
        buffer->remove(0, index);
    }
    return true;
}

} // namespace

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
    quint32 h = 0;
    qsizetype i = 0;
    for (; i + 4 <= payload.size(); i += 4)
        h = h * p4 + b(i) * p3 + b(i + 1) * p2 + b(i + 2) * p1 + b(i + 3);
    for (; i < payload.size(); ++i)
        h = h * p1 + b(i);
    return qint32(h);
}

QByteArray DataFrame::toByteArray() const
{
    QByteArray frame;
    frame.reserve(headerSize + m_data.size());
    frame.append(frameSignature);
    little_endian::appendValue(frame, qint32(m_data.size()));
    little_endian::appendValue(frame, checksum(m_data));
    frame.append(m_data);
    return frame;
}

DataFrame DataFrame::readFrom(QByteArray *buffer, int maxDataLength)
{
    while (!buffer->isEmpty() && moveSignatureToFront(buffer)) {
        if (buffer->size() < headerSize)
            return {};
        const qint32 length = little_endian::readValue<qint32>(buffer->constData() + lengthOffset);
        if (length < 0 || length > maxDataLength) {
            qCritical() << "Invalid dataLength:" << length;
            buffer->remove(0, frameSignature.size());
            continue;
        }
        if (buffer->size() < headerSize + qsizetype(length))
            return {};
        const qint32 expected = little_endian::readValue<qint32>(buffer->constData() + checksumOffset);
        const QByteArray payload = buffer->mid(headerSize, length);
        buffer->remove(0, headerSize + qsizetype(length));
        const qint32 actual = checksum(payload);
        if (actual != expected) {
            qCritical() << "Wrong checksum:" << actual << ", while" << expected << "expected";
            return {};
        }
        return DataFrame(payload);
    }
    return {};
}
