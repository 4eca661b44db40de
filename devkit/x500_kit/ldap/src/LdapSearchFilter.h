#pragma once

// A search filter; type is the RFC 4511 Filter choice number. The concrete
// filters are LdapSearchEqualityMatchFilter and LdapSearchPresentFilter, held
// through QSharedPointer<LdapSearchFilter>. Filters are always built from
// values, never parsed from text.
class LdapSearchFilter
{
public:
    virtual ~LdapSearchFilter() = 0;

    int type() const { return m_type; }

protected:
    explicit LdapSearchFilter(int type) : m_type(type) {}

private:
    int m_type;
};
