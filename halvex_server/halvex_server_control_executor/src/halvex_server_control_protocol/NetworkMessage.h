#pragma once

#include "NetworkMessageType.h"

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace halvex_server_control_protocol {

// A message of the control channel between the server and its controlling
// host: a 16-bit type followed by the ArgList of its fields, carried as the
// payload of one DataFrame. No compression, no length of its own.
//
//   auto message = NetworkMessage::createFromByteArray(frame.data());
//   if (message && message->type() == NetworkMessageType::PingResponse) ...
class NetworkMessage
{
public:
    virtual ~NetworkMessage() = default;

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;
    // The type, int16 little-endian, then the fields.
    QByteArray toByteArray() const;

    // A message of the right class, or null after critical log lines (too
    // short, unknown type, a body that is no ArgList or lacks a field).
    static std::unique_ptr<NetworkMessage> createFromByteArray(const QByteArray &bytes);

protected:
    NetworkMessage(NetworkMessageType type, bool isNull)
        : m_type(type)
        , m_isNull(isNull)
    {
    }

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

// Requests and responses carry the request id that pairs them.
class RequestOrResponse : public NetworkMessage
{
public:
    qint32 requestId() const { return m_requestId; }

protected:
    RequestOrResponse(NetworkMessageType type, bool isNull, qint32 requestId)
        : NetworkMessage(type, isNull)
        , m_requestId(requestId)
    {
    }

private:
    qint32 m_requestId;
};

} // namespace halvex_server_control_protocol
