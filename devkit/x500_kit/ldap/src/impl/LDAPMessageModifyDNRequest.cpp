/*
 * Encodes a modify DN request as the entry DN, the new RDN and the deleteOldRdn BOOLEAN, followed
 * by newSuperior as a context-specific primitive with tag 0.
 */
#include "LDAPMessageModifyDNRequest.h"

namespace ldap_impl {

namespace {

constexpr int kNewSuperiorTag = 0;

} // namespace

LDAPMessageModifyDNRequest::LDAPMessageModifyDNRequest(int messageId, const QString &dn,
                                                       const QString &newRdn, bool deleteOldRdn,
                                                       const QString &newSuperior)
    : LDAPMessage(kType, messageId)
    , m_dn(dn)
    , m_newRdn(newRdn)
    , m_deleteOldRdn(deleteOldRdn)
    , m_newSuperior(newSuperior)
{
}

Asn1ArgList LDAPMessageModifyDNRequest::protocolOpContent() const
{
    Asn1ArgList content;
    content.appendOctetString(m_dn);
    content.appendOctetString(m_newRdn);
    content.appendBoolean(m_deleteOldRdn);
    // newSuperior is written only when non-empty, so an empty string leaves the field out and
    // cannot express an empty superior DN.
    if (!m_newSuperior.isEmpty())
        content.appendContextPrimitive(kNewSuperiorTag, m_newSuperior);
    return content;
}

} // namespace ldap_impl
