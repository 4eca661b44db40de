#pragma once

#include "LdapDerefAliases.h"
#include "LdapSearchFilter.h"
#include "LdapSearchScope.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The parameters of one search. Negative limits are stored as 0 (no limit);
// a null filter sends an empty SearchRequest; empty attributes ask for every
// user attribute.
class LdapSearchParameters
{
public:
    LdapSearchParameters(const QString &baseDn, LdapSearchScope scope,
                         LdapDerefAliases derefAliases, int sizeLimit, int timeLimit,
                         bool typesOnly, const QSharedPointer<LdapSearchFilter> &filter,
                         const QStringList &attributes);

    QString baseDn() const { return m_baseDn; }
    LdapSearchScope scope() const { return m_scope; }
    LdapDerefAliases derefAliases() const { return m_derefAliases; }
    int sizeLimit() const { return m_sizeLimit; }
    // Seconds.
    int timeLimit() const { return m_timeLimit; }
    bool typesOnly() const { return m_typesOnly; }
    QSharedPointer<LdapSearchFilter> filter() const { return m_filter; }
    QStringList attributes() const { return m_attributes; }

private:
    QString m_baseDn;
    LdapSearchScope m_scope;
    LdapDerefAliases m_derefAliases;
    int m_sizeLimit;
    int m_timeLimit;
    bool m_typesOnly;
    QSharedPointer<LdapSearchFilter> m_filter;
    QStringList m_attributes;
};
