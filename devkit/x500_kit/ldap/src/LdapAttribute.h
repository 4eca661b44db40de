#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// One attribute of a directory entry: its description and raw values in the
// order the server sent them. The default value is the null attribute.
class LdapAttribute
{
public:
    LdapAttribute() = default;
    LdapAttribute(const QString &name, const QList<QByteArray> &values);

    bool isNull() const { return m_isNull; }
    QString name() const { return m_name; }
    const QList<QByteArray> &values() const { return m_values; }

    bool operator==(const LdapAttribute &other) const = default;

private:
    bool m_isNull = true;
    QString m_name;
    QList<QByteArray> m_values;
};

// Each value decoded as UTF-8, order kept.
QStringList ldapValuesToStrings(const QList<QByteArray> &values);

// Attribute descriptions compare ignoring ASCII case only (RFC 4512): asked
// for "MAIL", a server answers "mail".
bool ldapAttributeNamesEqual(const QString &a, const QString &b);
// The same on names as UTF-8 octets.
bool ldapAttributeNamesEqualUtf8(QByteArrayView a, QByteArrayView b);
