#include "LdapAttribute.h"

LdapAttribute::LdapAttribute(const QString &name, const QList<QByteArray> &values)
    : m_isNull(false)
    , m_name(name)
    , m_values(values)
{
}

QStringList ldapValuesToStrings(const QList<QByteArray> &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QByteArray &value : values)
        texts.append(QString::fromUtf8(value));
    return texts;
}

bool ldapAttributeNamesEqual(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const auto asciiLower = [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}
