#pragma once

#include "LDAPMessage.h"

namespace ldap_impl {

// [APPLICATION 16] primitive whose contents are the abandoned request's
// message id as INTEGER contents. Nothing answers it.
class LDAPMessageAbandonRequest : public LDAPMessage
{
public:
    static constexpr int kType = 16;

    LDAPMessageAbandonRequest(int messageId, int abandonedMessageId);

    Asn1Identifier protocolOpIdentifier() const override;
    Asn1ArgList protocolOpContent() const override;

private:
    int m_abandonedMessageId;
};

} // namespace ldap_impl
