/*
 * Converts a scalable-coding video frame to and from an ArgList byte string, with the null frame
 * as zero bytes on both sides so it round-trips. The reader pulls entries in the writer's order
 * and checks for an error only after its last read, so one check covers the whole frame and out is
 * left untouched on failure.
 */
#include "records/SvcVideoFrameSerializer.h"

#include "serialization/ArgReader.h"

namespace client_server_protocol {

using persistent_data_entities::SvcVideoFrame;
using persistent_data_entities::SvcVideoFrameLayer;

bool SvcVideoFrameSerializer::fromByteArray(const QByteArray &bytes, SvcVideoFrame *out)
{
    if (bytes.isEmpty()) {
        *out = SvcVideoFrame();
        return true;
    }
    ArgReader reader(bytes);
    const qint32 sequenceNumber = reader.readInt32();
    const bool isKeyFrame = reader.readBool();
    const qint32 layerCount = reader.readInt32();
    // The count is the peer's word: layers are appended as their entries
    // arrive, and the first missing entry ends the loop.
    QList<SvcVideoFrameLayer> layers;
    // A zero or negative count runs no iteration; a layer appended after a failed read is dropped
    // together with the frame by the check below.
    for (qint32 index = 0; index < layerCount && !reader.hasError(); ++index) {
        const QSize size = reader.readSize();
        const qint32 layerValue = reader.readInt32();
        const QByteArray data = reader.readByteArray();
        layers.append(SvcVideoFrameLayer(size, layerValue, data));
    }
    const QSize originalSize = reader.readSize();
    if (reader.hasError())
        return false;
    *out = SvcVideoFrame(sequenceNumber, isKeyFrame, layers, originalSize);
    return true;
}

QByteArray SvcVideoFrameSerializer::toByteArray(const SvcVideoFrame &frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt32(frame.sequenceNumber());
    args.appendBool(frame.isKeyFrame());
    // Example: a frame with two layers gives ten entries, three in front, three per layer, then
    // the original size.
    args.appendInt32(qint32(frame.layers().size()));
    for (const SvcVideoFrameLayer &layer : frame.layers()) {
        args.appendSize(layer.size());
        args.appendInt32(layer.value());
        args.appendByteArray(layer.data());
    }
    args.appendSize(frame.originalSize());
    return args.toByteArray();
}

} // namespace client_server_protocol
