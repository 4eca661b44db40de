#include "LDAPSearchResultsImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageWithResult.h"
#include "LDAPResultFailure.h"

namespace ldap_impl {

LDAPSearchResultsImpl::LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId,
                                             const LdapSearchParameters &parameters)
    : LdapSearchResults(parameters, client)
    , m_client(client)
    , m_messageId(messageId)
{
    connect(client, &LdapClient::stateChanged, this, &LDAPSearchResultsImpl::onClientStateChanged);
    connect(client, &LDAPClientImpl::newLDAPMessage, this,
            &LDAPSearchResultsImpl::onNewLDAPMessage);
}

LdapClient *LDAPSearchResultsImpl::client() const
{
    return m_client;
}

void LDAPSearchResultsImpl::onClientStateChanged()
{
    if (m_state == InProgress && failsResultsInProgress(m_client->state())) {
        m_state = Failed;
        emit stateChanged();
    }
}

void LDAPSearchResultsImpl::onNewLDAPMessage(const LDAPMessage &message)
{
    if (message.messageId() != m_messageId)
        return;
    if (message.type() == LDAPMessageSearchResultEntry::kType) {
        m_entries.append(static_cast<const LDAPMessageSearchResultEntry &>(message).entry());
        return;
    }
    if (message.type() != LDAPMessageSearchResultDone::kType || m_state == Finished)
        return;
    m_result = static_cast<const LDAPMessageSearchResultDone &>(message).result();
    m_state = Finished;
    emit stateChanged();
}

} // namespace ldap_impl
