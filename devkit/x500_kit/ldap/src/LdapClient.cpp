#include "LdapClient.h"

#include "impl/LDAPClientImpl.h"

LdapClient *LdapClient::create(QObject *parent)
{
    return new ldap_impl::LDAPClientImpl(parent);
}

#include "moc_LdapClient.cpp"
#include "moc_LdapOperationResult.cpp"
#include "moc_LdapSearchResults.cpp"
