#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <type_traits>

// Little-endian reads and writes of the foundation's byte formats. Vectors
// move as one block, which is only right on a little-endian processor.
namespace little_endian {

static_assert(std::endian::native == std::endian::little,
              "the byte formats are copied as blocks on little-endian processors only");

template<typename T>
T readValue(const char *bytes)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template<typename T>
void appendValue(QByteArray &bytes, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof(T)));
}

template<typename T>
void appendBlock(QByteArray &bytes, const T *values, qsizetype count)
{
    bytes.append(reinterpret_cast<const char *>(values), count * qsizetype(sizeof(T)));
}

// The caller has checked that count elements are there.
template<typename T>
QList<T> readBlock(const char *bytes, qsizetype count)
{
    QList<T> values(count);
    if (count > 0)
        std::memcpy(values.data(), bytes, size_t(count) * sizeof(T));
    return values;
}

} // namespace little_endian
