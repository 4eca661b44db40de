/*
 * Tracks one non-search LDAP operation by message id. It listens to the client's state and to its
 * decoded messages, takes the first matching result response as its LdapResult and moves to
 * Finished, and turns a client failure while still waiting into Failed. Each change is announced
 * with stateChanged.
 */
#include "LDAPOperationResultImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageWithResult.h"
#include "LDAPResultFailure.h"

#include <array>

namespace ldap_impl {

namespace {

// The responses that answer an operation; the request's own type is not
// compared with the answer's.
constexpr std::array<int, 5> kOperationResponseTypes = {
    LDAPMessageModifyResponse::kType,   LDAPMessageAddResponse::kType,
    LDAPMessageDeleteResponse::kType,   LDAPMessageModifyDNResponse::kType,
    LDAPMessageCompareResponse::kType,
};

} // namespace

LDAPOperationResultImpl::LDAPOperationResultImpl(LDAPClientImpl *client, int messageId)
    : LdapOperationResult(client)
    , m_client(client)
    , m_messageId(messageId)
{
    connect(client, &LdapClient::stateChanged, this,
            &LDAPOperationResultImpl::onClientStateChanged);
    connect(client, &LDAPClientImpl::newLDAPMessage, this,
            &LDAPOperationResultImpl::onNewLDAPMessage);
}

LdapClient *LDAPOperationResultImpl::client() const
{
    return m_client;
}

void LDAPOperationResultImpl::onClientStateChanged()
{
    if (m_state == LdapSearchResults::InProgress && failsResultsInProgress(m_client->state())) {
        m_state = LdapSearchResults::Failed;
        emit stateChanged();
    }
}

void LDAPOperationResultImpl::onNewLDAPMessage(const LDAPMessage &message)
{
    // Ignores other message ids, any answer once Finished, and types outside
    // kOperationResponseTypes such as a bind response or a search done.
    if (message.messageId() != m_messageId || m_state == LdapSearchResults::Finished
        || std::find(kOperationResponseTypes.cbegin(), kOperationResponseTypes.cend(),
                     message.type())
               == kOperationResponseTypes.cend())
        return;
    // The cast holds because every type in the list is an LDAPMessageWithResult.
    m_result = static_cast<const LDAPMessageWithResult &>(message).result();
    m_state = LdapSearchResults::Finished;
    emit stateChanged();
}

} // namespace ldap_impl

#include "moc_LDAPOperationResultImpl.cpp"
