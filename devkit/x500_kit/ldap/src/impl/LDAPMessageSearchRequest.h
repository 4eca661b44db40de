#pragma once

#include "LDAPMessage.h"

#include "LdapSearchParameters.h"

namespace ldap_impl {

// Writes the equality-match and present filters; a null filter leaves the
// whole request empty.
class LDAPMessageSearchRequest : public LDAPMessage
{
public:
    static constexpr int kType = 3;

    LDAPMessageSearchRequest(int messageId, const LdapSearchParameters &parameters);

    Asn1ArgList protocolOpContent() const override;

private:
    LdapSearchParameters m_parameters;
};

} // namespace ldap_impl
