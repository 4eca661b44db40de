/*
 * Declares the handle for a single operation's outcome, exposing its state and LdapResult through
 * the LdapOperationResult interface.
 */
#pragma once

#include "LdapOperationResult.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Takes the first result response carrying its message id, whatever its type.
class LDAPOperationResultImpl : public LdapOperationResult
{
    Q_OBJECT

public:
    LDAPOperationResultImpl(LDAPClientImpl *client, int messageId);

    LdapClient *client() const override;
    LdapSearchResults::State state() const override { return m_state; }
    const LdapResult &result() const override { return m_result; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);

    LDAPClientImpl *m_client;
    // Starts InProgress; moves to Finished on a matching response or to Failed when the client
    // fails.
    LdapSearchResults::State m_state = LdapSearchResults::InProgress;
    int m_messageId;
    LdapResult m_result;
};

} // namespace ldap_impl
