#include "framework/NetworkMessage.h"

#include "framework/CompressedBody.h"
#include "framework/MessageRegistry.h"

#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

constexpr quint16 compressionMark = NetworkMessageType::NetworkMessageWithCompressedArgsDataMark;

bool readTypeValue(RawByteReader &reader, quint16 *typeValue)
{
    if (reader.bytesAvailable() < qint64(sizeof(quint16))) {
        qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return false;
    }
    *typeValue = reader.readUInt16();
    return true;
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

std::unique_ptr<NetworkMessage>
NetworkMessage::createFromByteArray(const QByteArray &serializedNetworkMessage)
{
    RawByteReader reader(&serializedNetworkMessage);
    quint16 typeValue = 0;
    if (!readTypeValue(reader, &typeValue))
        return nullptr;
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

    QByteArray body = reader.readAll();
    if (isCompressed && !CompressedBody::uncompress(body, &body))
        return nullptr;
    ArgList args;
    if (!ArgList::fromByteArray(body, &args)) {
        qCritical() << "Cannot create args";
        return nullptr;
    }
    std::unique_ptr<NetworkMessage> message = decode(args);
    if (!message)
        qCritical().noquote() << "Cannot create" << type.name() << "from QByteArray";
    return message;
}

} // namespace client_server_protocol
