/*
 * Stores one search's parameters as given, except that negative size and time limits are clamped
 * to zero.
 */
#include "LdapSearchParameters.h"

#include <algorithm>

LdapSearchParameters::LdapSearchParameters(const QString &baseDn, LdapSearchScope scope,
                                           LdapDerefAliases derefAliases, int sizeLimit,
                                           int timeLimit, bool typesOnly,
                                           const QSharedPointer<LdapSearchFilter> &filter,
                                           const QStringList &attributes)
    : m_baseDn(baseDn)
    , m_scope(scope)
    , m_derefAliases(derefAliases)
    , m_sizeLimit(std::max(sizeLimit, 0))
    , m_timeLimit(std::max(timeLimit, 0))
    , m_typesOnly(typesOnly)
    , m_filter(filter)
    , m_attributes(attributes)
{
}
