/*
 * Thin wrappers that put each value's bytes onto the array in little-endian order, with nothing in
 * front.
 */
#include "serialization/RawByteAppenders.h"

#include "serialization/LittleEndian.h"

void appendRawInt8(QByteArray &bytes, qint8 value)
{
    little_endian::appendValue(bytes, value);
}

void appendRawInt16(QByteArray &bytes, qint16 value)
{
    little_endian::appendValue(bytes, value);
}

void appendRawInt64(QByteArray &bytes, qint64 value)
{
    little_endian::appendValue(bytes, value);
}
