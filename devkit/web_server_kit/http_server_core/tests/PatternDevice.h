#pragma once

#include <QIODevice>

#include <algorithm>

// A random-access body of any size that exists only as a rule, so that a
// test can send a gigabyte without holding it: byte i is i mod 251 (a prime,
// so a piece sent twice or skipped shows). Remembers its largest single read.
class PatternDevice : public QIODevice
{
public:
    explicit PatternDevice(qint64 size)
        : m_size(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    static char byteAt(qint64 position) { return char(position % 251); }

    static QByteArray bytes(qint64 first, qint64 length)
    {
        QByteArray result(length, Qt::Uninitialized);
        for (qint64 i = 0; i < length; ++i)
            result[i] = byteAt(first + i);
        return result;
    }

    qint64 size() const override { return m_size; }
    qint64 largestRead() const { return m_largestRead; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_size - pos());
        for (qint64 i = 0; i < count; ++i)
            data[i] = byteAt(pos() + i);
        m_largestRead = std::max(m_largestRead, count);
        return count;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    qint64 m_largestRead = 0;
};
