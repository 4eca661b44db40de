#include "intercom/SvcVideoFrame.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

SvcVideoFrame::SvcVideoFrame(qint32 sequenceNumber, bool isKeyFrame,
                             const QList<SvcVideoFrameLayer> &layers, const QSize &originalSize)
    : m_isNull(false)
    , m_sequenceNumber(sequenceNumber)
    , m_isKeyFrame(isKeyFrame)
    , m_layers(layers)
    , m_originalSize(originalSize)
{
}

QString SvcVideoFrame::toString() const
{
    // The null flag is left out on purpose: a null frame prints its fields.
    return ToStringBuilder(QStringLiteral("SvcVideoFrame"))
        .addInt("m_sequenceNumber", m_sequenceNumber)
        .addBool("m_isKeyFrame", m_isKeyFrame)
        .addInt64("m_layers.size()", m_layers.size())
        .addSize("m_originalSize", m_originalSize)
        .toString();
}

} // namespace persistent_data_entities
