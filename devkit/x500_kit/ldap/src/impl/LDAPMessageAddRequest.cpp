/*
 * Builds an add request's protocolOp: the entry DN as an OCTET STRING, then a SEQUENCE with one
 * partial-attribute SEQUENCE per attribute, in list order. LDAPClientImpl::add refuses attributes
 * without values before any request is built.
 */
#include "LDAPMessageAddRequest.h"

#include "LDAPUtils.h"

namespace ldap_impl {

LDAPMessageAddRequest::LDAPMessageAddRequest(int messageId, const QString &dn,
                                             const QList<LdapAttribute> &attributes)
    : LDAPMessage(kType, messageId)
    , m_dn(dn)
    , m_attributes(attributes)
{
}

Asn1ArgList LDAPMessageAddRequest::protocolOpContent() const
{
    Asn1ArgList attributes;
    for (const LdapAttribute &attribute : m_attributes)
        attributes.appendSequence(LDAPUtils::partialAttribute(attribute));
    Asn1ArgList content;
    content.appendOctetString(m_dn);
    content.appendSequence(attributes);
    return content;
}

} // namespace ldap_impl
