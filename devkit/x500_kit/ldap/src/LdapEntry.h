#pragma once

#include "LdapAttribute.h"

#include <QList>
#include <QString>

// One entry of a search result: its DN as received and its attributes in
// wire order. The default value is null.
class LdapEntry
{
public:
    LdapEntry() = default;
    LdapEntry(const QString &dn, const QList<LdapAttribute> &attributes);

    bool isNull() const { return m_isNull; }
    QString dn() const { return m_dn; }
    const QList<LdapAttribute> &attributes() const { return m_attributes; }

    // The first attribute whose name equals name (ldapAttributeNamesEqual);
    // the null attribute when there is none.
    LdapAttribute attribute(const QString &name) const;

private:
    bool m_isNull = true;
    QString m_dn;
    QList<LdapAttribute> m_attributes;
};
