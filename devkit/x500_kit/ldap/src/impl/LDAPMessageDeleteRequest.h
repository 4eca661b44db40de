#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// [APPLICATION 10] primitive whose contents are the DN's UTF-8 octets.
class LDAPMessageDeleteRequest : public LDAPMessage
{
public:
    static constexpr int kType = 10;

    LDAPMessageDeleteRequest(int messageId, const QString &dn);

    Asn1Identifier protocolOpIdentifier() const override;
    Asn1ArgList protocolOpContent() const override;

private:
    QString m_dn;
};

} // namespace ldap_impl
