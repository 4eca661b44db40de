#include "LDAPMessageAbandonRequest.h"

#include "Asn1Length.h"

namespace ldap_impl {

LDAPMessageAbandonRequest::LDAPMessageAbandonRequest(int messageId, int abandonedMessageId)
    : LDAPMessage(kType, messageId)
    , m_abandonedMessageId(abandonedMessageId)
{
}

Asn1Identifier LDAPMessageAbandonRequest::protocolOpIdentifier() const
{
    return Asn1Identifier(Asn1Identifier::Application, false, kType);
}

Asn1ArgList LDAPMessageAbandonRequest::protocolOpContent() const
{
    Asn1ArgList content;
    content.appendInteger(m_abandonedMessageId);
    return content;
}

QByteArray LDAPMessageAbandonRequest::toByteArray() const
{
    QByteArray abandoned;
    if (!protocolOpContent().rawValue(0, false, abandoned))
        return {};
    Asn1ArgList messageId;
    messageId.appendInteger(this->messageId());
    return messageId.toByteArray() + protocolOpIdentifier().toByteArray()
           + Asn1Length(quint32(abandoned.size())).toByteArray() + abandoned;
}

} // namespace ldap_impl
