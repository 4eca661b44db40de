#include "LdapClient.h"

#include "impl/LDAPClientImpl.h"

LdapClient *LdapClient::create(QObject *parent)
{
    return new ldap_impl::LDAPClientImpl(parent);
}
