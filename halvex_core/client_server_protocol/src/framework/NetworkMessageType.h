#pragma once

#include "framework/NetworkMessageTypeList.h"

#include <QList>
#include <QString>

namespace client_server_protocol {

// The 16-bit type header of every message. Built directly from a number
// without a check; fromInt16Value is the checked way in from the wire.
class NetworkMessageType
{
public:
    enum Value : qint16 {
#define HALVEX_DECLARE_TYPE(name, value) name = value,
        HALVEX_NETWORK_MESSAGE_TYPES(HALVEX_DECLARE_TYPE)
#undef HALVEX_DECLARE_TYPE
    };

    // The highest value of a message type; only the compression mark lies above.
    static constexpr qint16 maxMessageTypeValue = 377;

    constexpr NetworkMessageType(Value value)
        : m_value(value)
    {
    }
    constexpr explicit NetworkMessageType(qint16 value)
        : m_value(value)
    {
    }

    constexpr qint16 toInt16() const { return m_value; }

    // A value outside the table logs "Unexpected value:" and gives Unknown.
    static NetworkMessageType fromInt16Value(short value);
    // A value outside the table logs "Unexpected m_value:" and gives the number.
    QString name() const;
    bool isCompressible() const;
    // Every entry of the table in declaration order, the mark last.
    static const QList<NetworkMessageType> &allValues();

    friend constexpr bool operator==(NetworkMessageType, NetworkMessageType) = default;

private:
    qint16 m_value;
};

} // namespace client_server_protocol
