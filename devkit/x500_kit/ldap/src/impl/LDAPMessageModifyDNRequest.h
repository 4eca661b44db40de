/*
 * Declares the ModifyDN request, holding the entry's DN, its new RDN, the deleteOldRdn flag and an
 * optional new superior DN.
 */
#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// newSuperior is sent only when not empty.
class LDAPMessageModifyDNRequest : public LDAPMessage
{
public:
    // The protocolOp tag, [APPLICATION 12], passed to LDAPMessage.
    static constexpr int kType = 12;

    LDAPMessageModifyDNRequest(int messageId, const QString &dn, const QString &newRdn,
                               bool deleteOldRdn, const QString &newSuperior);

    Asn1ArgList protocolOpContent() const override;

private:
    QString m_dn;
    QString m_newRdn;
    bool m_deleteOldRdn;
    QString m_newSuperior;
};

} // namespace ldap_impl
