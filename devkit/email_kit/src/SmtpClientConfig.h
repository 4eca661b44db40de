#pragma once

#include <QString>
#include <QtGlobal>

// The one mail server a client talks to. A value record; the default value
// is null and names no server, and a client given it refuses every message.
class SmtpClientConfig
{
public:
    enum Protocol {
        // Plain TCP, upgraded with STARTTLS whenever the server offers it;
        // a server that does not is refused unless unencrypted connections
        // are allowed.
        Smtp = 0,
        // TLS from the first byte, before the server's greeting.
        Smtps = 1,
    };

    SmtpClientConfig() = default;
    // With an empty user name the client authenticates only when the server
    // announces AUTH. isUnencryptedConnectionAllowed: a server that offers
    // no STARTTLS is used on the plain connection, authentication included.
    SmtpClientConfig(Protocol protocol, const QString &host, quint16 port, const QString &userName,
                     const QString &password, bool isUnencryptedConnectionAllowed);
    // Smtp with encryption required.
    SmtpClientConfig(const QString &host, quint16 port, const QString &userName,
                     const QString &password);

    bool isNull() const { return m_isNull; }
    Protocol protocol() const { return m_protocol; }
    // Where the connection goes; also the argument of EHLO.
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    bool isUnencryptedConnectionAllowed() const { return m_isUnencryptedConnectionAllowed; }

    bool operator==(const SmtpClientConfig &other) const = default;

private:
    bool m_isNull = true;
    Protocol m_protocol = Smtp;
    QString m_host;
    quint16 m_port = 0;
    QString m_userName;
    QString m_password;
    bool m_isUnencryptedConnectionAllowed = false;
};
