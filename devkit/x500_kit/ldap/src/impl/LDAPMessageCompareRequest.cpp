/*
 * Encodes a compare request as the entry DN followed by an assertion SEQUENCE of the attribute
 * description and the value. The DN and attribute arrive as strings and the value as bytes.
 */
#include "LDAPMessageCompareRequest.h"

namespace ldap_impl {

LDAPMessageCompareRequest::LDAPMessageCompareRequest(int messageId, const QString &dn,
                                                     const QString &attribute,
                                                     const QByteArray &value)
    : LDAPMessage(kType, messageId)
    , m_dn(dn)
    , m_attribute(attribute)
    , m_value(value)
{
}

Asn1ArgList LDAPMessageCompareRequest::protocolOpContent() const
{
    Asn1ArgList assertion;
    assertion.appendOctetString(m_attribute);
    assertion.appendOctetString(m_value);
    Asn1ArgList content;
    content.appendOctetString(m_dn);
    content.appendSequence(assertion);
    return content;
}

} // namespace ldap_impl
