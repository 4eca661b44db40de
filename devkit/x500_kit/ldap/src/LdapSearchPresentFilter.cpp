/*
 * Stores the attribute, tagged through the base with choice number 7.
 */
#include "LdapSearchPresentFilter.h"

LdapSearchPresentFilter::LdapSearchPresentFilter(const QString &attribute)
    : LdapSearchFilter(kType)
    , m_attribute(attribute)
{
}
