/*
 * Formats Qt's TLS errors as text for logs: a name for each code, one bracketed line per error,
 * and the lines of a list joined inside braces.
 */
#include "SslErrorText.h"

#include <QMetaEnum>
#include <QStringList>

// Qt names its TLS errors itself; a number it does not know prints as decimal.
QString sslErrorName(QSslError::SslError error)
{
    if (const char *key = QMetaEnum::fromType<QSslError::SslError>().valueToKey(int(error)))
        return QString::fromLatin1(key);
    return QString::number(int(error));
}

QString sslErrorToString(const QSslError &error)
{
    return QStringLiteral("QSslError[error=") + sslErrorName(error.error())
            + QStringLiteral(", errorString=") + error.errorString() + QStringLiteral("]");
}

QString sslErrorListToString(const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(sslErrorToString(error));
    // An empty list gives {}, since the loop appends nothing.
    return QStringLiteral("{") + texts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
