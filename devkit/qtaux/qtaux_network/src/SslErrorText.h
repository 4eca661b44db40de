#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// Text forms of Qt's TLS errors for log lines.

// The enumerator name; the decimal number for a value Qt does not define.
QString sslErrorName(QSslError::SslError error);
// QSslError[error=<name>, errorString=<text>]
QString sslErrorToString(const QSslError &error);
// {<error>, <error>}; {} for none.
QString sslErrorListToString(const QList<QSslError> &errors);
