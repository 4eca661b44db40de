/*
 * Builds the content of an LDAP ModifyRequest: the object DN, then a SEQUENCE of changes with one
 * change per stored option, each an enumerated operation followed by its partial attribute.
 */
#include "LDAPMessageModifyRequest.h"

#include "LDAPUtils.h"

namespace ldap_impl {

LDAPMessageModifyRequest::LDAPMessageModifyRequest(int messageId, const QString &dn,
                                                   const QList<LdapModifyOption> &options)
    : LDAPMessage(kType, messageId)
    , m_dn(dn)
    , m_options(options)
{
}

Asn1ArgList LDAPMessageModifyRequest::protocolOpContent() const
{
    Asn1ArgList changes;
    // Changes keep the order of m_options; an empty list still writes an empty changes SEQUENCE.
    for (const LdapModifyOption &option : m_options) {
        Asn1ArgList change;
        change.appendEnumerated(option.operation);
        change.appendSequence(LDAPUtils::partialAttribute(option.attribute));
        changes.appendSequence(change);
    }
    Asn1ArgList content;
    content.appendOctetString(m_dn);
    content.appendSequence(changes);
    return content;
}

} // namespace ldap_impl
