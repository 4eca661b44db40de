#pragma once

#include "framework/NetworkMessageType.h"
#include "framework/SharedBodyTail.h"

#include "serialization/ArgList.h"

#include <QByteArray>
#include <QByteArrayList>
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
    // The frame (DataFrame) of the message, in pieces to write one after
    // another. A body tail shared with other messages goes in as kept:
    // neither copied nor compressed again, nor read for the frame's checksum.
    // Compressed, its bytes may differ from toByteArray's, never what they
    // inflate to.
    QByteArrayList toFramePieces(bool allowCompression) const;
    // The message of the class that the type names, or null after a log line.
    static std::unique_ptr<NetworkMessage> createFromByteArray(const QByteArray &serializedNetworkMessage);

protected:
    // A body as the entries of this message and the entries after them that
    // it shares with other messages.
    struct SplitBody
    {
        ArgList head;
        SharedBodyTailPointer tail;
    };

    NetworkMessage(NetworkMessageType type, bool isNull);
    // With a null tail, for a body that toArgs() gives whole: all but the
    // messages that share a tail.
    virtual SplitBody splitBody() const;
    NetworkMessage(const NetworkMessage &) = default;
    NetworkMessage &operator=(const NetworkMessage &) = default;

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

} // namespace client_server_protocol
