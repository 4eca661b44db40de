/*
 * Creates the concrete client and passes the process-wide search results budget through to
 * SearchResultsBudget, where every client shares it.
 */
#include "LdapClient.h"

#include "impl/LDAPClientImpl.h"
#include "impl/SearchResultsBudget.h"

LdapClient *LdapClient::create(QObject *parent)
{
    return new ldap_impl::LDAPClientImpl(parent);
}

void LdapClient::setSharedSearchResultsBudget(qint64 bytes)
{
    ldap_impl::SearchResultsBudget::setBudget(bytes);
}

qint64 LdapClient::sharedSearchResultsBudget()
{
    return ldap_impl::SearchResultsBudget::budget();
}

qint64 LdapClient::sharedSearchResultsHeld()
{
    return ldap_impl::SearchResultsBudget::held();
}

#include "moc_LdapClient.cpp"
#include "moc_LdapOperationResult.cpp"
#include "moc_LdapSearchResults.cpp"
