#pragma once

#include <QSslSocket>

class GreenTimer;

namespace ldap_impl {

// The client's TCP or TLS socket. Logs its steps; verifies the server's
// certificate and host name (a failure is logged and fails the handshake);
// turns a connection not finished within 15 s, TLS handshake included, into
// the socket-timeout error.
class LDAPSocket : public QSslSocket
{
public:
    static constexpr qint64 kConnectionTimeoutMillis = 15000;
    // What the socket holds unread; the client takes bytes only as its
    // current frame needs them, so a fast peer waits in TCP.
    static constexpr qint64 kReadBufferSize = 1024 * 1024;

    explicit LDAPSocket(QObject *parent);

    // Starts the connection; with ssl, TLS from the first byte.
    void connectTo(const QString &host, quint16 port, bool ssl);
    // "host:port" as given to connectTo, for log lines.
    QString connectionName() const;

private:
    void onConnected();
    void onEncrypted();
    void onError(QAbstractSocket::SocketError error);
    void onSslErrors(const QList<QSslError> &errors);
    void onConnectionTimeout();

    GreenTimer *m_connectionTimer;
    QString m_host;
    quint16 m_port = 0;
    bool m_isSsl = false;
};

} // namespace ldap_impl
