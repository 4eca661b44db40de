/*
 * Declares the Modify request, [APPLICATION 6]: the target DN and its modify options, stored at
 * construction and encoded in list order by protocolOpContent.
 */
#pragma once

#include "LDAPMessage.h"

#include "LdapModifyOption.h"

#include <QList>
#include <QString>

namespace ldap_impl {

class LDAPMessageModifyRequest : public LDAPMessage
{
public:
    static constexpr int kType = 6;

    LDAPMessageModifyRequest(int messageId, const QString &dn,
                             const QList<LdapModifyOption> &options);

    Asn1ArgList protocolOpContent() const override;

private:
    QString m_dn;
    QList<LdapModifyOption> m_options;
};

} // namespace ldap_impl
