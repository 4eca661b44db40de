/*
 * Encodes a simple bind as version 3 in an INTEGER, the DN as an OCTET STRING, then the password
 * as a context-specific primitive with tag 0, the simple authentication choice.
 */
#include "LDAPMessageBindRequest.h"

namespace ldap_impl {

namespace {

constexpr int kProtocolVersion = 3;
constexpr int kSimpleAuthenticationTag = 0;

} // namespace

LDAPMessageBindRequest::LDAPMessageBindRequest(int messageId, const QString &dn,
                                               const QString &password)
    : LDAPMessage(kType, messageId)
    , m_dn(dn)
    , m_password(password)
{
}

Asn1ArgList LDAPMessageBindRequest::protocolOpContent() const
{
    Asn1ArgList content;
    // Only protocol version 3 is ever sent.
    content.appendInteger(kProtocolVersion);
    content.appendOctetString(m_dn);
    content.appendContextPrimitive(kSimpleAuthenticationTag, m_password);
    return content;
}

} // namespace ldap_impl
