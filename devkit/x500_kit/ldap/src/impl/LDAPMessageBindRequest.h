/*
 * Declares the bind request, which holds the DN and password given at construction until the
 * request is encoded.
 */
#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// A simple bind, version 3.
class LDAPMessageBindRequest : public LDAPMessage
{
public:
    static constexpr int kType = 0;

    LDAPMessageBindRequest(int messageId, const QString &dn, const QString &password);

    Asn1ArgList protocolOpContent() const override;

private:
    QString m_dn;
    QString m_password;
};

} // namespace ldap_impl
