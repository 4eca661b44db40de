/*
 * Encodes an LDAP SearchRequest from stored parameters: base DN, scope, alias dereferencing, size
 * and time limits, typesOnly, the filter and the requested attributes, in the order the protocol
 * lays them out.
 */
#include "LDAPMessageSearchRequest.h"

#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"

namespace ldap_impl {

namespace {

// Writes filter as a context-tagged element whose tag is the filter class's kType: equality match
// as a constructed pair of attribute and value, present as a primitive holding only the attribute
// name.
void appendFilter(Asn1ArgList &content, const LdapSearchFilter &filter)
{
    switch (filter.type()) {
    case LdapSearchEqualityMatchFilter::kType: {
        const auto &equality = static_cast<const LdapSearchEqualityMatchFilter &>(filter);
        Asn1ArgList assertion;
        assertion.appendOctetString(equality.attribute());
        assertion.appendOctetString(equality.value());
        content.appendContextConstructed(LdapSearchEqualityMatchFilter::kType, assertion);
        break;
    }
    case LdapSearchPresentFilter::kType:
        content.appendContextPrimitive(
            LdapSearchPresentFilter::kType,
            static_cast<const LdapSearchPresentFilter &>(filter).attribute());
        break;
    // Any other filter type writes nothing, so the request goes out with no filter element.
    default:
        break;
    }
}

} // namespace

LDAPMessageSearchRequest::LDAPMessageSearchRequest(int messageId,
                                                   const LdapSearchParameters &parameters)
    : LDAPMessage(kType, messageId)
    , m_parameters(parameters)
{
}

Asn1ArgList LDAPMessageSearchRequest::protocolOpContent() const
{
    Asn1ArgList content;
    if (!m_parameters.filter())
        return content;
    content.appendOctetString(m_parameters.baseDn());
    content.appendEnumerated(int(m_parameters.scope()));
    content.appendEnumerated(int(m_parameters.derefAliases()));
    content.appendInteger(m_parameters.sizeLimit());
    content.appendInteger(m_parameters.timeLimit());
    content.appendBoolean(m_parameters.typesOnly());
    appendFilter(content, *m_parameters.filter());
    Asn1ArgList attributes;
    for (const QString &attribute : m_parameters.attributes())
        attributes.appendOctetString(attribute);
    // An empty attribute list still writes an empty SEQUENCE.
    content.appendSequence(attributes);
    return content;
}

} // namespace ldap_impl
