#pragma once

#include <QList>
#include <QObject>

class QSslError;
class QSslPreSharedKeyAuthenticator;
class QSslSocket;

// Logs a TLS socket's verification events at debug level; lives and dies with
// the socket, its parent. It ignores no error and answers no key request.
class SslSocketLogger : public QObject
{
public:
    explicit SslSocketLogger(QSslSocket *socket);

private:
    void onPeerVerifyError(const QSslError &error);
    void onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *authenticator);
    void onSslErrors(const QList<QSslError> &errors);
};
