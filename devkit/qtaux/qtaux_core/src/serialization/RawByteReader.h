#pragma once

#include <QByteArray>

// Reads raw little-endian values, without type codes, from a byte array that
// must outlive the reader. A short input gives 0 or false and never moves the
// position.
class RawByteReader
{
public:
    explicit RawByteReader(const QByteArray *bytes);

    qint64 bytesAvailable() const;
    quint16 readUInt16();
    qint64 readInt64();
    bool readInt16To(qint16 *out);
    bool readInt64To(qint64 *out);
    QByteArray readAll();

private:
    template<typename T>
    bool readTo(T *out);

    const QByteArray *m_bytes;
    qint64 m_position = 0;
};
