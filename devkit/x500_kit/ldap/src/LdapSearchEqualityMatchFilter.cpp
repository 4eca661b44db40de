/*
 * Stores the attribute and the raw assertion bytes, tagged through the base with choice number 3.
 */
#include "LdapSearchEqualityMatchFilter.h"

LdapSearchEqualityMatchFilter::LdapSearchEqualityMatchFilter(const QString &attribute,
                                                             const QByteArray &value)
    : LdapSearchFilter(kType)
    , m_attribute(attribute)
    , m_value(value)
{
}
