#pragma once

#include "LdapSearchResults.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Collects the entries and the Done carrying its message id, holding no
// more than the client's search results byte limit.
class LDAPSearchResultsImpl : public LdapSearchResults
{
    Q_OBJECT

public:
    LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId,
                          const LdapSearchParameters &parameters);

    LdapClient *client() const override;
    State state() const override { return m_state; }
    const QList<LdapEntry> &entries() const override { return m_entries; }
    const LdapResult &result() const override { return m_result; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);
    void keepEntry(const LdapEntry &entry);

    LDAPClientImpl *m_client;
    State m_state = InProgress;
    int m_messageId;
    QList<LdapEntry> m_entries;
    LdapResult m_result;
    qint64 m_byteLimit;
    qint64 m_heldBytes = 0;
    bool m_isOverByteLimit = false;
};

} // namespace ldap_impl
