/*
 * Declares the add request: it keeps the DN and attribute list given at construction and encodes
 * them only when protocolOpContent is called.
 */
#pragma once

#include "LDAPMessage.h"

#include "LdapAttribute.h"

#include <QList>
#include <QString>

namespace ldap_impl {

class LDAPMessageAddRequest : public LDAPMessage
{
public:
    static constexpr int kType = 8;

    LDAPMessageAddRequest(int messageId, const QString &dn, const QList<LdapAttribute> &attributes);

    Asn1ArgList protocolOpContent() const override;

private:
    QString m_dn;
    QList<LdapAttribute> m_attributes;
};

} // namespace ldap_impl
