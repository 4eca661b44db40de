/*
 * Holds one session's hashed id, creation time, client address and client type as a read-only
 * value. The default form is null, and only the full constructor makes it non-null.
 */
#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace persistent_data_entities {

// What a user may learn about one of his sessions.
class UserSessionInfo
{
public:
    UserSessionInfo() = default;
    UserSessionInfo(const QByteArray &userSessionIdHash, qint64 userSessionCreatedUtcInMillis,
                    quint32 clientIpV4Address, ClientType clientType);

    bool isNull() const { return m_isNull; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 userSessionCreatedUtcInMillis() const { return m_userSessionCreatedUtcInMillis; }
    // Most significant byte first, as QHostAddress::toIPv4Address gives it.
    quint32 clientIpV4Address() const { return m_clientIpV4Address; }
    ClientType clientType() const { return m_clientType; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_userSessionIdHash;
    qint64 m_userSessionCreatedUtcInMillis = 0;
    // Zero in the null form, which toString shows as 0.0.0.0.
    quint32 m_clientIpV4Address = 0;
    // Stays Unknown until the full constructor gives a type.
    ClientType m_clientType = ClientType::Unknown;
};

using UserSessionInfoList = QList<UserSessionInfo>;

} // namespace persistent_data_entities
