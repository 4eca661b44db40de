/*
 * Builds the session info from its parts and renders it for logs, with the id hash as hex and the
 * address in dotted form.
 */
#include "sessions/UserSessionInfo.h"

#include "prime/ToStringBuilder.h"
#include "sessions/IpV4AddressText.h"

namespace persistent_data_entities {

// Any value built here is non-null, even with an empty hash or a zero address.
UserSessionInfo::UserSessionInfo(const QByteArray &userSessionIdHash,
                                 qint64 userSessionCreatedUtcInMillis, quint32 clientIpV4Address,
                                 ClientType clientType)
    : m_isNull(false)
    , m_userSessionIdHash(userSessionIdHash)
    , m_userSessionCreatedUtcInMillis(userSessionCreatedUtcInMillis)
    , m_clientIpV4Address(clientIpV4Address)
    , m_clientType(clientType)
{
}

// The client type is shown as its integer, not a name.
QString UserSessionInfo::toString() const
{
    return ToStringBuilder(QStringLiteral("UserSessionInfo"))
        .addBool("m_isNull", m_isNull)
        .addString("m_userSessionIdHash", QString::fromLatin1(m_userSessionIdHash.toHex()))
        .addInt64("m_userSessionCreatedUtcInMillis", m_userSessionCreatedUtcInMillis)
        .addString("m_clientIpV4Address", ipV4AddressToString(m_clientIpV4Address))
        .addInt("m_clientType", m_clientType.toInt())
        .toString();
}

} // namespace persistent_data_entities
