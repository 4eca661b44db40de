#pragma once

#include "Asn1ArgList.h"

#include "LdapAttribute.h"
#include "LdapEntry.h"
#include "LdapResult.h"

namespace ldap_impl {

// The pieces of LDAP messages that several message classes share.
class LDAPUtils
{
public:
    LDAPUtils() = delete;

    // resultCode, matchedDN, diagnosticMessage; referral and SASL
    // credentials are ignored. Null (critical "Wrong args.") when a field
    // does not read or the code is not an RFC 4511 code.
    static LdapResult asn1ArgsToLDAPResult(const Asn1ArgList &args);
    // objectName and attributes of a SearchResultEntry; null when any part
    // does not read.
    static LdapEntry asn1ArgsToLdapEntry(const Asn1ArgList &args);
    // { type, SET of values }.
    static Asn1ArgList partialAttribute(const LdapAttribute &attribute);
};

} // namespace ldap_impl
