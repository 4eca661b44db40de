/*
 * Declares the Unbind request, which carries nothing but its message id.
 */
#pragma once

#include "LDAPMessage.h"

namespace ldap_impl {

// [APPLICATION 2] primitive and empty: 0x42 0x00.
class LDAPMessageUnbindRequest : public LDAPMessage
{
public:
    static constexpr int kType = 2;

    explicit LDAPMessageUnbindRequest(int messageId) : LDAPMessage(kType, messageId) {}

    // Overridden to give a primitive identifier, since the unbind protocolOp holds no inner
    // elements.
    Asn1Identifier protocolOpIdentifier() const override
    {
        return Asn1Identifier(Asn1Identifier::Application, false, kType);
    }
    Asn1ArgList protocolOpContent() const override { return {}; }
};

} // namespace ldap_impl
