/*
 * Declares the SearchResultEntry response, [APPLICATION 4], carrying one LdapEntry read from the
 * server; protocolOpContent returns nothing to encode.
 */
#pragma once

#include "LDAPMessage.h"

#include "LdapEntry.h"

namespace ldap_impl {

class LDAPMessageSearchResultEntry : public LDAPMessage
{
public:
    static constexpr int kType = 4;

    // The null message of this class.
    LDAPMessageSearchResultEntry() = default;
    LDAPMessageSearchResultEntry(int messageId, const LdapEntry &entry);

    const LdapEntry &entry() const { return m_entry; }
    Asn1ArgList protocolOpContent() const override { return {}; }

private:
    LdapEntry m_entry;
};

} // namespace ldap_impl
