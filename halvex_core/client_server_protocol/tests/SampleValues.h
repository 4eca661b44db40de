#pragma once

#include "PingCodecs.h"

#include "intercom/UserIntercomSummary.h"
#include "prime/HostPort.h"
#include "sessions/UserSessionSettings.h"
#include "text_messages/DateTimeDuration.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
    else if constexpr (std::same_as<T, QList<qint64>>)
        return QList<qint64>{1, -2, fieldNumber, Q_INT64_C(0x123456789A)};
    else if constexpr (std::same_as<T, HostPort>)
        return HostPort(QStringLiteral("host%1.example").arg(fieldNumber), quint16(4000 + fieldNumber));
    else if constexpr (std::same_as<T, persistent_data_entities::UserSessionSettings>)
        return T(true, false, true);
    else if constexpr (std::same_as<T, QStringList>)
        return QStringList{QStringLiteral("first %1").arg(fieldNumber), QString()};
    else if constexpr (requires { T::defaultOptions(); })
        return T::defaultOptions(); // option records: not their null form
    else if constexpr (requires { T::allDenied(); })
        return T::allDenied(); // permission sets: the null form is all Inherited
    else if constexpr (std::same_as<T, persistent_data_entities::DateTimeDuration>)
        return T(Q_INT64_C(1700000000000) + fieldNumber, 3600000);
    else if constexpr (std::same_as<T, persistent_data_entities::PingTimes>)
        return T(QMultiMap<qint64, QList<qint16>>{{7, {30, 31}}, {9, {}}});
    else if constexpr (std::same_as<T, client_server_protocol::PingScoresByUserId>)
        return T{{7, persistent_data_entities::PingScore(40, -3)}, {9, {}}};
    else if constexpr (std::same_as<T, persistent_data_entities::UserIntercomSummary>)
        return T(fieldNumber, persistent_data_entities::IntercomPeers({1, 5}),
                 persistent_data_entities::IntercomPeers(), persistent_data_entities::IntercomPeers({2}),
                 persistent_data_entities::IntercomPeers({3, 4}));
    else if constexpr (std::same_as<T, QList<persistent_data_entities::UserIntercomSummary>>)
        return T{sampleValue<typename T::value_type>(fieldNumber),
                 sampleValue<typename T::value_type>(fieldNumber + 1)};
    else if constexpr (requires { T::fromInt(1); })
        return T::fromInt(1); // every enumeration here has a value 1 besides its null value
    else
        static_assert(sizeof(T) == 0, "add a sample value for this field type");
}
