#pragma once

#include "RecordSampleValues.h"
#include "SecondHalfSampleValues.h"
#include "ServerHealthSampleValues.h"
#include "framework/NetworkMessageType.h"

#include "prime/HostPort.h"
#include "sessions/UserSessionSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <concepts>

// Distinct, non-default member values for messages built from their field
// descriptions. A field type without a sample here fails to compile, so a new
// codec brings its sample along.
template<typename T>
T sampleValue(int fieldNumber)
{
    if constexpr (std::same_as<T, bool>)
        return true;
    else if constexpr (std::integral<T>)
        return T(100 + fieldNumber);
    else if constexpr (std::same_as<T, QString>)
        return QStringLiteral("text %1 \u00e9").arg(fieldNumber);
    else if constexpr (std::same_as<T, QByteArray>)
        return QByteArray("\x00\xff bytes ", 8) + QByteArray::number(fieldNumber);
    else if constexpr (std::same_as<T, QList<qint16>>)
        return QList<qint16>{1, -2, qint16(fieldNumber), 0x7F00};
    else if constexpr (std::same_as<T, QList<client_server_protocol::NetworkMessageType>>)
        return T{client_server_protocol::NetworkMessageType::LoginRequest,
                 client_server_protocol::NetworkMessageType(qint16(400 + fieldNumber)),
                 client_server_protocol::NetworkMessageType::NetworkMessageWithCompressedArgsDataMark};
    else if constexpr (std::same_as<T, QList<qint64>>)
        return QList<qint64>{1, -2, fieldNumber, Q_INT64_C(0x123456789A)};
    else if constexpr (std::same_as<T, HostPort>)
        return HostPort(QStringLiteral("host%1.example").arg(fieldNumber), quint16(4000 + fieldNumber));
    else if constexpr (std::same_as<T, persistent_data_entities::UserSessionSettings>)
        return T(true, false, true);
    else if constexpr (hasRecordSample<T>)
        return recordSample<T>(fieldNumber);
    else if constexpr (requires { T::fromInt(1); })
        return T::fromInt(1); // every enumeration here has a value 1 besides its null value
    else
        static_assert(sizeof(T) == 0, "add a sample value for this field type");
}
