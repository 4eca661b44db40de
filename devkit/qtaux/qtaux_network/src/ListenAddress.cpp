/*
 * Turns host text into a bind address: a written address is parsed directly, and anything else
 * goes to a blocking lookup whose first result wins.
 */
#include "ListenAddress.h"

#include <QHostInfo>

QHostAddress ListenAddress::literal(const QString &host)
{
    const QString text = host.trimmed();
    const bool isBracketed = text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
    QHostAddress address;
    // A bracketed IPv4 address is no form anyone writes.
    if (!address.setAddress(isBracketed ? text.mid(1, text.size() - 2) : text)
        || (isBracketed && address.protocol() != QHostAddress::IPv6Protocol))
        return {};
    return address;
}

QHostAddress ListenAddress::resolve(const QString &host, QString *error)
{
    const QHostAddress address = literal(host);
    if (!address.isNull())
        return address;
    const QHostInfo info = QHostInfo::fromName(host.trimmed());
    // *error is written only on failure, and a name that resolves to no address gets its own
    // message.
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty())
        return info.addresses().constFirst();
    *error = info.error() == QHostInfo::NoError ? QStringLiteral("the name has no address")
                                                : info.errorString();
    return {};
}
