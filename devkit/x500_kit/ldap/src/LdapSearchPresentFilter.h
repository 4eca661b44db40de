#pragma once

#include "LdapSearchFilter.h"

#include <QString>

// Matches every entry that has the attribute.
class LdapSearchPresentFilter : public LdapSearchFilter
{
public:
    static constexpr int kType = 7;

    explicit LdapSearchPresentFilter(const QString &attribute);

    QString attribute() const { return m_attribute; }

private:
    QString m_attribute;
};
