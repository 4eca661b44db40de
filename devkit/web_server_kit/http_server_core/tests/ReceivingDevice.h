#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstring>

// Stands in for the receiving side of a socket: a sequential device holding
// what the test delivers, each delivery announced with readyRead.
class ReceivingDevice : public QIODevice
{
public:
    ReceivingDevice() { open(QIODevice::ReadOnly); }

    void deliver(const QByteArray &bytes)
    {
        m_pending.append(bytes);
        emit readyRead();
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_pending.size() - m_offset + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_pending.size() - m_offset));
        if (count <= 0)
            return 0;
        std::memcpy(data, m_pending.constData() + m_offset, size_t(count));
        m_offset += count;
        if (m_offset == m_pending.size()) {
            m_pending.clear();
            m_offset = 0;
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
    qsizetype m_offset = 0;
};
