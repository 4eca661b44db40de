/*
 * Reads fixed-size little-endian values from a byte array it does not own, keeping its own
 * position. Each read is checked against the bytes left before anything is copied.
 */
#include "serialization/RawByteReader.h"

#include "serialization/LittleEndian.h"

RawByteReader::RawByteReader(const QByteArray *bytes)
    : m_bytes(bytes)
{
}

qint64 RawByteReader::bytesAvailable() const
{
    // Clamped at 0, so a position past the end of an array that has since shrunk reads as nothing
    // left.
    return qMax<qint64>(0, m_bytes->size() - m_position);
}

template<typename T>
bool RawByteReader::readTo(T *out)
{
    if (bytesAvailable() < qint64(sizeof(T)))
        return false;
    *out = little_endian::readValue<T>(m_bytes->constData() + m_position);
    m_position += qint64(sizeof(T));
    return true;
}

quint16 RawByteReader::readUInt16()
{
    quint16 value = 0;
    // On short input the 0 returned looks the same as a 0 that was read; the To variants report
    // the difference.
    readTo(&value);
    return value;
}

qint64 RawByteReader::readInt64()
{
    qint64 value = 0;
    readTo(&value);
    return value;
}

bool RawByteReader::readInt16To(qint16 *out)
{
    return readTo(out);
}

bool RawByteReader::readInt64To(qint64 *out)
{
    return readTo(out);
}

QByteArray RawByteReader::readAll()
{
    // The start is clamped, so a position at or past the end gives an empty array.
    const QByteArray rest = m_bytes->mid(qMin<qint64>(m_position, m_bytes->size()));
    m_position = m_bytes->size();
    return rest;
}
