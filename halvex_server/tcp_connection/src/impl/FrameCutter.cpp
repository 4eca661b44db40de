#include "impl/FrameCutter.h"

#include "serialization/DataFrame.h"
#include "serialization/LittleEndian.h"

#include <QDebug>

namespace tcp_connection_impl {

namespace {

constexpr int lengthOffset = 8;

// A signature split over two reads keeps its beginning; everything older
// can never be part of a frame.
void keepPossibleSignatureStart(QByteArray *buffer)
{
    const qsizetype keep = DataFrame::signature().size() - 1;
    if (buffer->size() > keep)
        buffer->remove(0, buffer->size() - keep);
}

// False when the buffer holds no signature at all.
bool dropJunkBeforeSignature(QByteArray *buffer)
{
    const qsizetype index = buffer->indexOf(DataFrame::signature());
    if (index < 0) {
        keepPossibleSignatureStart(buffer);
        return false;
    }
    if (index > 0) {
        qCritical() << "Data frame signature found at index" << index
                    << "while expected at zero index. All previous data will be ignored.";
        buffer->remove(0, index);
    }
    return true;
}

} // namespace

FrameCutter::Result FrameCutter::cut(QByteArray *buffer, int maxPayloadSize)
{
    Result result;
    while (dropJunkBeforeSignature(buffer) && buffer->size() >= DataFrame::headerSize) {
        const qint32 length = little_endian::readValue<qint32>(buffer->constData() + lengthOffset);
        if (length < 0 || length > maxPayloadSize) {
            qCritical() << "Invalid dataLength:" << length;
            ++result.refusedFrameCount;
            buffer->remove(0, DataFrame::signature().size());
            continue;
        }
        if (buffer->size() < DataFrame::headerSize + qsizetype(length))
            break;
        // A whole frame of a possible length lies in front: readFrom either
        // takes it or drops it for its checksum.
        const DataFrame frame = DataFrame::readFrom(buffer, maxPayloadSize);
        if (frame.isNull())
            ++result.refusedFrameCount;
        else
            result.payloads.append(frame.data());
    }
    return result;
}

} // namespace tcp_connection_impl
