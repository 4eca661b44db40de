#pragma once

#include "LDAPMessage.h"

#include "LdapResult.h"

namespace ldap_impl {

// Every response that carries an LDAPResult: the seven result responses
// share this reading, one class per protocolOp tag.
class LDAPMessageWithResult : public LDAPMessage
{
public:
    const LdapResult &result() const { return m_result; }
    // Responses are read, never sent.
    Asn1ArgList protocolOpContent() const override { return {}; }

protected:
    LDAPMessageWithResult() = default;
    LDAPMessageWithResult(int type, int messageId, const LdapResult &result)
        : LDAPMessage(type, messageId)
        , m_result(result)
    {
    }

private:
    LdapResult m_result;
};

template<int Type>
class LDAPMessageResultResponse : public LDAPMessageWithResult
{
public:
    static constexpr int kType = Type;

    // The null message of this class.
    LDAPMessageResultResponse() = default;
    LDAPMessageResultResponse(int messageId, const LdapResult &result)
        : LDAPMessageWithResult(Type, messageId, result)
    {
    }
};

using LDAPMessageBindResponse = LDAPMessageResultResponse<1>;
using LDAPMessageSearchResultDone = LDAPMessageResultResponse<5>;
using LDAPMessageModifyResponse = LDAPMessageResultResponse<7>;
using LDAPMessageAddResponse = LDAPMessageResultResponse<9>;
using LDAPMessageDeleteResponse = LDAPMessageResultResponse<11>;
using LDAPMessageModifyDNResponse = LDAPMessageResultResponse<13>;
using LDAPMessageCompareResponse = LDAPMessageResultResponse<15>;

} // namespace ldap_impl
