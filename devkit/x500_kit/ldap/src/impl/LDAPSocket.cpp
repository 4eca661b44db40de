/*
 * Implements the client's socket. connectTo records the target and starts a single-shot timer
 * before connecting, plain or TLS. The connected, encrypted and error handlers log the outcome and
 * stop the timer. If the timer fires first, the socket reports a timeout through its own
 * errorOccurred signal.
 */
#include "LDAPSocket.h"

#include "prime/GreenTimer.h"

#include <QDebug>

namespace ldap_impl {

LDAPSocket::LDAPSocket(QObject *parent)
    : QSslSocket(parent)
    , m_connectionTimer(new GreenTimer(this))
{
    setReadBufferSize(kReadBufferSize);
    m_connectionTimer->setSingleShot(true);
    m_connectionTimer->setInterval(kConnectionTimeoutMillis);
    QObject::connect(m_connectionTimer, &GreenTimer::timeout, this,
                     [this] { onConnectionTimeout(); });
    QObject::connect(this, &QSslSocket::connected, this, [this] { onConnected(); });
    QObject::connect(this, &QSslSocket::encrypted, this, [this] { onEncrypted(); });
    QObject::connect(this, &QSslSocket::errorOccurred, this,
                     [this](QAbstractSocket::SocketError error) { onError(error); });
    QObject::connect(this, &QSslSocket::sslErrors, this,
                     [this](const QList<QSslError> &errors) { onSslErrors(errors); });
}

void LDAPSocket::connectTo(const QString &host, quint16 port, bool ssl)
{
    m_host = host;
    m_port = port;
    m_isSsl = ssl;
    // Started before the connect call, so the 15000 ms cover name lookup, TCP setup and, with ssl,
    // the handshake.
    m_connectionTimer->start();
    if (ssl)
        connectToHostEncrypted(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    else
        connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

QString LDAPSocket::connectionName() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

void LDAPSocket::onConnected()
{
    qInfo().noquote() << "Connected to: " + connectionName();
    // With TLS the connection is not finished until the handshake ends, so the timer keeps running
    // until onEncrypted.
    if (!m_isSsl)
        m_connectionTimer->stop();
}

void LDAPSocket::onEncrypted()
{
    qInfo().noquote() << "Encrypted connection: " + connectionName();
    m_connectionTimer->stop();
}

void LDAPSocket::onError(QAbstractSocket::SocketError error)
{
    m_connectionTimer->stop();
    if (error == QAbstractSocket::RemoteHostClosedError) {
        qInfo().noquote() << "Connection closed by the server: " + connectionName();
        return;
    }
    qCritical().noquote() << "Error " + errorString() + ", connection: " + connectionName();
}

// Only logs; without a call to ignoreSslErrors the handshake fails.
void LDAPSocket::onSslErrors(const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    // Going on would hand the passwords to whoever holds the connection.
    qCritical().noquote() << "Rejected SSL Errors: " + texts.join(QStringLiteral(", "))
                                 + ", connection: " + connectionName();
}

void LDAPSocket::onConnectionTimeout()
{
    // Set first so errorString() reads the timeout text in onError and in every other listener.
    setErrorString(QStringLiteral("The socket operation timed out."));
    // Emitted on this socket so a timeout reaches listeners like any other socket error; onError
    // then logs it as critical.
    emit errorOccurred(QAbstractSocket::SocketTimeoutError);
}

} // namespace ldap_impl
