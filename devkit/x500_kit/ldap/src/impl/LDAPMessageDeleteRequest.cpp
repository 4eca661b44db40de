#include "LDAPMessageDeleteRequest.h"

#include "Asn1Length.h"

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

QByteArray LDAPMessageDeleteRequest::toByteArray() const
{
    QByteArray dn;
    if (!protocolOpContent().rawValue(0, false, dn))
        return {};
    Asn1ArgList messageId;
    messageId.appendInteger(this->messageId());
    return messageId.toByteArray() + protocolOpIdentifier().toByteArray()
           + Asn1Length(quint32(dn.size())).toByteArray() + dn;
}

} // namespace ldap_impl
