/*
 * Value constructors; each one clears m_isNull, so only a default-constructed config is null.
 */
#include "SmtpClientConfig.h"

SmtpClientConfig::SmtpClientConfig(Protocol protocol, const QString &host, quint16 port,
                                   const QString &userName, const QString &password,
                                   bool isUnencryptedConnectionAllowed)
    : m_isNull(false)
    , m_protocol(protocol)
    , m_host(host)
    , m_port(port)
    , m_userName(userName)
    , m_password(password)
    , m_isUnencryptedConnectionAllowed(isUnencryptedConnectionAllowed)
{
}

// Same as protocol Smtp with unencrypted connections refused, so a server without STARTTLS is not
// used.
SmtpClientConfig::SmtpClientConfig(const QString &host, quint16 port, const QString &userName,
                                   const QString &password)
    : SmtpClientConfig(Smtp, host, port, userName, password, false)
{
}
