/*
 * Encodes an abandon request. Its protocolOp is primitive, so it overrides the identifier and
 * gives one INTEGER whose contents toByteArray writes without their own identifier and length.
 */
#include "LDAPMessageAbandonRequest.h"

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

} // namespace ldap_impl
