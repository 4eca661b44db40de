#pragma once

#include <QByteArray>
#include <QSize>

namespace persistent_data_entities {

// One layer of a scalable video frame; its bytes are relayed, never decoded.
class SvcVideoFrameLayer
{
public:
    SvcVideoFrameLayer() = default;
    SvcVideoFrameLayer(const QSize &size, qint32 value, const QByteArray &data)
        : m_size(size)
        , m_value(value)
        , m_data(data)
    {
    }

    const QSize &size() const { return m_size; }
    qint32 value() const { return m_value; }
    const QByteArray &data() const { return m_data; }

private:
    QSize m_size;
    qint32 m_value = 0;
    QByteArray m_data;
};

} // namespace persistent_data_entities
