/*
 * Reads and writes the wire form of a control message: two bytes of type, low byte first, then the
 * ArgList bytes of the fields. createFromByteArray reads the type, parses the rest as an ArgList,
 * hands it to the matching class's fromArgs and rejects a null result. A caller therefore gets
 * either a complete message or null.
 */
#include "NetworkMessage.h"

#include "ControlMessages.h"

#include <QDebug>

namespace halvex_server_control_protocol {

namespace {

NetworkMessageType readNetworkMessageType(const QByteArray &bytes)
{
    if (bytes.size() < 2) {
        qCritical().noquote().nospace() << "serializedNetworkMessage.length() too small: "
                                        << bytes.size() << ". Must be at least" << 2 << ".";
        return NetworkMessageType::Unknown;
    }
    // Little-endian: bytes 0x02 and 0x01 give 0x0102, that is 258.
    const qint16 number = qint16(quint8(bytes[0]) | (quint8(bytes[1]) << 8));
    return NetworkMessageType::fromInt(number);
}

template<typename Message>
std::unique_ptr<NetworkMessage> decodedMessage(const ArgList &args)
{
    // Puts the decoded value into a heap object of its own class, so the caller can hold it
    // through the base pointer.
    return std::make_unique<Message>(Message::fromArgs(args));
}

std::unique_ptr<NetworkMessage> decode(NetworkMessageType type, const ArgList &args)
{
    switch (type.value()) {
    case NetworkMessageType::ServerErrorEvent:
        return decodedMessage<ServerErrorEvent>(args);
    case NetworkMessageType::PingRequest:
        return decodedMessage<PingRequest>(args);
    case NetworkMessageType::PingResponse:
        return decodedMessage<PingResponse>(args);
    case NetworkMessageType::ServerInitialInfoRequest:
        return decodedMessage<ServerInitialInfoRequest>(args);
    case NetworkMessageType::ServerInitialInfoResponse:
        return decodedMessage<ServerInitialInfoResponse>(args);
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        return decodedMessage<CreateOrUpdateAdminAccountCommand>(args);
    case NetworkMessageType::Unknown:
        break;
    }
    // Unknown and any number without a case end here.
    return nullptr;
}

} // namespace

QByteArray NetworkMessage::toByteArray() const
{
    const qint16 number = qint16(m_type.toInt());
    QByteArray bytes;
    // Low byte first, the order readNetworkMessageType expects.
    bytes.append(char(number & 0xff));
    bytes.append(char((number >> 8) & 0xff));
    bytes.append(toArgs().data());
    return bytes;
}

std::unique_ptr<NetworkMessage> NetworkMessage::createFromByteArray(const QByteArray &bytes)
{
    const NetworkMessageType type = readNetworkMessageType(bytes);
    if (type == NetworkMessageType::Unknown) {
        qCritical() << "Unexpected NetworkMessage::NetworkMessageType:" << type.toInt();
        return nullptr;
    }
    ArgList args;
    // mid(2) skips the type bytes; the rest must parse as an ArgList.
    if (!ArgList::fromByteArray(bytes.mid(2), &args)) {
        qCritical() << "Cannot create args";
        return nullptr;
    }
    std::unique_ptr<NetworkMessage> message = decode(type, args);
    // A failed fromArgs gives a null message rather than nullptr, so both are checked.
    if (!message || message->isNull()) {
        qCritical().noquote() << "Cannot create" << type.name() << "from QByteArray";
        return nullptr;
    }
    return message;
}

} // namespace halvex_server_control_protocol
