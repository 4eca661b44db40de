#pragma once

#include "LdapSearchResults.h"

#include "LdapEntryBlocks.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Collects the entries and the Done carrying its message id, holding no
// more than the client's search results byte limit and, with every other
// search, the shared budget.
class LDAPSearchResultsImpl : public LdapSearchResults
{
    Q_OBJECT

public:
    LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId,
                          const LdapSearchParameters &parameters);
    ~LDAPSearchResultsImpl() override;

    LdapClient *client() const override;
    State state() const override { return m_state; }
    const QList<LdapEntry> &entries() const override { return m_entries; }
    const LdapResult &result() const override { return m_result; }
    void stopAfterEntries(int count) override { m_entryLimit = count; }
    bool isCutShort() const override { return m_isCutShort; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);
    void keepEntry(const LdapEntry &entry);
    // Drops what is held and fails the search for good.
    void drop(const QString &reason);
    void cutShort();

    LDAPClientImpl *m_client;
    State m_state = InProgress;
    int m_messageId;
    QList<LdapEntry> m_entries;
    LdapEntryBlocks m_blocks;
    LdapResult m_result;
    qint64 m_byteLimit;
    // Also charged to the shared budget.
    qint64 m_heldBytes = 0;
    int m_entryLimit = 0;
    bool m_isDropped = false;
    bool m_isCutShort = false;
};

} // namespace ldap_impl
