#pragma once

#include "framework/NetworkMessageType.h"

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace client_server_protocol {

// The base of every protocol message: a fixed type and the null flag of a
// message that could not be decoded. Messages never change once built.
class NetworkMessage
{
public:
    // Bodies longer than this are compressed where compression is allowed.
    static constexpr int compressionThreshold = 256;

    virtual ~NetworkMessage();

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    virtual bool isRequest() const { return false; }
    virtual bool isResponse() const { return false; }
    // A copy of the same concrete class; null, after a log line, for a type
    // that is never copied.
    std::unique_ptr<NetworkMessage> clone() const;
    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    // The type header and the body, compressed when allowed and worthwhile.
    QByteArray toByteArray(bool allowCompression) const;
    // The message of the class that the type names, or null after a log line.
    static std::unique_ptr<NetworkMessage> createFromByteArray(const QByteArray &serializedNetworkMessage);

protected:
    NetworkMessage(NetworkMessageType type, bool isNull);
    NetworkMessage(const NetworkMessage &) = default;
    NetworkMessage &operator=(const NetworkMessage &) = default;

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

} // namespace client_server_protocol
