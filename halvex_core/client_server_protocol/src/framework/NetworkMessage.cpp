/*
 * Turns a message into bytes and back. toByteArray writes the type number, preceded by the
 * compression mark when the body is compressed, then the ArgList body. createFromByteArray
 * reverses this and hands the body to the decode function registered for the type. toFramePieces
 * builds DataFrame bytes; when splitBody gives a shared tail, the tail goes out as its own piece
 * and its stored checksum is joined to the rest instead of being recomputed. clone and decoding
 * both depend on the type being registered in MessageRegistry::instance().
 */
#include "framework/NetworkMessage.h"

#include "framework/CompressedBody.h"
#include "framework/MessageRegistry.h"

#include "serialization/LittleEndian.h"
#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

// This value in the type-number slot means a second type number and a compressed body follow.
constexpr quint16 compressionMark = NetworkMessageType::NetworkMessageWithCompressedArgsDataMark;

bool readTypeValue(RawByteReader &reader, quint16 *typeValue)
{
    // Fails on fewer than two bytes left, e.g. an array holding only the mark.
    if (reader.bytesAvailable() < qint64(sizeof(quint16))) {
        qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return false;
    }
    *typeValue = reader.readUInt16();
    return true;
}

// The checksum of a frame's payload from those of two consecutive parts:
// the hash steps h = h * 31 + b over the second part add to the first's
// value times 31 to the power of its length.
qint32 joinedChecksum(qint32 first, qint32 second, qsizetype secondSize)
{
    // Computes 31 to the power secondSize modulo 2^32 by square-and-multiply over the bits of
    // secondSize. Example: secondSize 3 (binary 11) first takes factor 31, then 31 * 961 = 29791,
    // giving first * 29791 + second.
    quint32 factor = 1;
    quint32 power = 31;
    for (quint64 n = quint64(secondSize); n != 0; n >>= 1) {
        if (n & 1)
            factor *= power;
        power *= power;
    }
    // The multiply and add stay unsigned so their wrap-around is defined; the cast to signed comes
    // only at the end.
    return qint32(quint32(first) * factor + quint32(second));
}

// The frame's header and the payload's first part, which the shared and
// trailing parts follow.
QByteArray frameStart(const QByteArray &payloadStart, qsizetype payloadSize, qint32 checksum)
{
    // The header carries the size of the whole payload, later pieces included, not just
    // payloadStart.
    QByteArray start;
    start.reserve(DataFrame::headerSize + payloadStart.size());
    start.append(DataFrame::signature());
    little_endian::appendValue(start, qint32(payloadSize));
    little_endian::appendValue(start, checksum);
    start.append(payloadStart);
    return start;
}

QByteArrayList plainFramePieces(NetworkMessageType type, const QByteArray &head,
                                const SharedBodyTail &tail)
{
    // The plain payload is type number, head, then the tail's entry bytes, which go out as a
    // second piece.
    QByteArray start;
    appendRawInt16(start, type.toInt16());
    start.append(head);
    const QByteArray &entries = tail.entries().data();
    // The tail's stored checksum stands for its entries, so those bytes are not hashed again.
    const qint32 checksum = joinedChecksum(DataFrame::checksum(start), tail.checksum(), entries.size());
    return {frameStart(start, start.size() + entries.size(), checksum), entries};
}

// Empty where zlib cannot get memory.
QByteArrayList compressedFramePieces(NetworkMessageType type, const QByteArray &head,
                                     const SharedBodyTail &tail)
{
    const CompressedBody::DeflatedTail *deflatedTail = tail.deflated();
    // An empty result sends toFramePieces on to the plain pieces.
    if (!deflatedTail)
        return {};
    const std::optional<CompressedBody::AroundTail> around
            = CompressedBody::compressAroundTail(head, *deflatedTail);
    if (!around)
        return {};
    QByteArray start;
    // The compressed payload is mark, type number, the compressed bytes before the tail, the
    // deflated tail, then the bytes after it, sent as three pieces.
    appendRawInt16(start, qint16(compressionMark));
    appendRawInt16(start, type.toInt16());
    start.append(around->before);
    const QByteArray &deflated = deflatedTail->deflated;
    // Two joins: start with the deflated tail, then that result with the trailing part, each sized
    // by the part appended.
    const qint32 checksum = joinedChecksum(
            joinedChecksum(DataFrame::checksum(start), tail.deflatedChecksum(), deflated.size()),
            DataFrame::checksum(around->after), around->after.size());
    const qsizetype payloadSize = start.size() + deflated.size() + around->after.size();
    return {frameStart(start, payloadSize, checksum), deflated, around->after};
}

} // namespace

NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

NetworkMessage::~NetworkMessage() = default;

std::unique_ptr<NetworkMessage> NetworkMessage::clone() const
{
    // Unknown is rejected with its own log line before any registry lookup.
    if (m_type == NetworkMessageType::Unknown) {
        qCritical() << "NetworkMessageType::Unknown is unexpected";
        return nullptr;
    }
    const MessageRegistry::CloneFunction copy = MessageRegistry::instance().cloneFunction(m_type);
    if (!copy) {
        qCritical() << "Unhandled case:" << m_type.toInt16();
        return nullptr;
    }
    return copy(*this);
}

QByteArray NetworkMessage::toByteArray(bool allowCompression) const
{
    const QByteArray body = toArgs().toByteArray();
    QByteArray bytes;
    // Compression depends on the encoded body size, and the mark is written only when compressing,
    // so a reader tells the two forms apart by the first Int16.
    if (allowCompression && m_type.isCompressible() && body.size() > compressionThreshold) {
        const QByteArray compressed = CompressedBody::compress(body);
        bytes.reserve(2 * qsizetype(sizeof(qint16)) + compressed.size());
        appendRawInt16(bytes, qint16(compressionMark));
        appendRawInt16(bytes, m_type.toInt16());
        bytes.append(compressed);
    } else {
        bytes.reserve(qsizetype(sizeof(qint16)) + body.size());
        appendRawInt16(bytes, m_type.toInt16());
        bytes.append(body);
    }
    return bytes;
}

NetworkMessage::SplitBody NetworkMessage::splitBody() const
{
    // No tail here, so toFramePieces sends one whole frame built from toByteArray.
    return {};
}

QByteArrayList NetworkMessage::toFramePieces(bool allowCompression) const
{
    const SplitBody body = splitBody();
    if (!body.tail)
        return {DataFrame(toByteArray(allowCompression)).toByteArray()};
    const qsizetype bodySize = body.head.data().size() + body.tail->size();
    // Same threshold test as toByteArray, applied to head plus tail size.
    if (allowCompression && m_type.isCompressible() && bodySize > compressionThreshold) {
        QByteArrayList pieces = compressedFramePieces(m_type, body.head.data(), *body.tail);
        if (!pieces.isEmpty())
            return pieces;
    }
    return plainFramePieces(m_type, body.head.data(), *body.tail);
}

std::unique_ptr<NetworkMessage>
NetworkMessage::createFromByteArray(const QByteArray &serializedNetworkMessage)
{
    RawByteReader reader(&serializedNetworkMessage);
    quint16 typeValue = 0;
    if (!readTypeValue(reader, &typeValue))
        return nullptr;
    // A leading mark means the real type number follows it.
    const bool isCompressed = typeValue == compressionMark;
    if (isCompressed && !readTypeValue(reader, &typeValue))
        return nullptr;

    const NetworkMessageType type = NetworkMessageType::fromInt16Value(qint16(typeValue));
    if (type == NetworkMessageType::Unknown) {
        qCritical() << "Unexpected typeValue=" << typeValue;
        return nullptr;
    }
    // Known before inflating, so that no work is spent on a type nobody reads.
    const MessageRegistry::DecodeFunction decode = MessageRegistry::instance().decodeFunction(type);
    if (!decode) {
        qCritical() << "Unhandled case:" << typeValue;
        return nullptr;
    }

    // Everything after the one or two type numbers is the body, inflated in place when marked.
    QByteArray body = reader.readAll();
    if (isCompressed && !CompressedBody::uncompress(body, &body))
        return nullptr;
    ArgList args;
    if (!ArgList::fromByteArray(body, &args)) {
        qCritical() << "Cannot create args";
        return nullptr;
    }
    // decode gives null for the null form, logged here on top of any line fromArgs wrote.
    std::unique_ptr<NetworkMessage> message = decode(args);
    if (!message)
        qCritical().noquote() << "Cannot create" << type.name() << "from QByteArray";
    return message;
}

} // namespace client_server_protocol
