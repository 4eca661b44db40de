#include "LdapEntry.h"

LdapEntry::LdapEntry(const QString &dn, const QList<LdapAttribute> &attributes)
    : m_isNull(false)
    , m_dn(dn)
    , m_attributes(attributes)
{
}

LdapAttribute LdapEntry::attribute(const QString &name) const
{
    for (const LdapAttribute &attribute : m_attributes) {
        if (ldapAttributeNamesEqual(attribute.name(), name))
            return attribute;
    }
    return {};
}
