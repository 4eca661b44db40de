/*
 * Connects a logger to three of a QSslSocket's verification signals and writes each event to debug
 * output, without changing how the socket handles it.
 */
#include "SslSocketLogger.h"

#include <QDebug>
#include <QSslError>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>

// The socket is the parent, so the logger is deleted along with it.
SslSocketLogger::SslSocketLogger(QSslSocket *socket)
    : QObject(socket)
{
    connect(socket, &QSslSocket::peerVerifyError, this, &SslSocketLogger::onPeerVerifyError);
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            &SslSocketLogger::onPreSharedKeyAuthenticationRequired);
    connect(socket, &QSslSocket::sslErrors, this, &SslSocketLogger::onSslErrors);
}

void SslSocketLogger::onPeerVerifyError(const QSslError &error)
{
    qDebug() << error;
}

void SslSocketLogger::onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *)
{
    qDebug() << "SslSocketLogger::onPreSharedKeyAuthenticationRequired";
}

void SslSocketLogger::onSslErrors(const QList<QSslError> &errors)
{
    // Each error of the list gets a line of its own.
    for (const QSslError &error : errors)
        qDebug() << error;
}
