/*
 * Encodes a delete request as a primitive protocolOp: the identifier is overridden to primitive,
 * and the one OCTET STRING supplies the DN as the element's whole contents.
 */
#include "LDAPMessageDeleteRequest.h"

namespace ldap_impl {

LDAPMessageDeleteRequest::LDAPMessageDeleteRequest(int messageId, const QString &dn)
    : LDAPMessage(kType, messageId)
    , m_dn(dn)
{
}

Asn1Identifier LDAPMessageDeleteRequest::protocolOpIdentifier() const
{
    return Asn1Identifier(Asn1Identifier::Application, false, kType);
}

Asn1ArgList LDAPMessageDeleteRequest::protocolOpContent() const
{
    Asn1ArgList content;
    content.appendOctetString(m_dn);
    return content;
}

} // namespace ldap_impl
