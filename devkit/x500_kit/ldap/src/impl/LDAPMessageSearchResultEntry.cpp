/*
 * Stores a received search result entry together with its message id.
 */
#include "LDAPMessageSearchResultEntry.h"

namespace ldap_impl {

LDAPMessageSearchResultEntry::LDAPMessageSearchResultEntry(int messageId, const LdapEntry &entry)
    : LDAPMessage(kType, messageId)
    , m_entry(entry)
{
}

} // namespace ldap_impl
