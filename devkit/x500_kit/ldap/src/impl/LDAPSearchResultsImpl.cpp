#include "LDAPSearchResultsImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageWithResult.h"
#include "LDAPResultFailure.h"

#include <QDebug>

namespace ldap_impl {

namespace {

// What holding an entry costs: its texts and values, and for each of them an
// allowance for list and array bookkeeping, so that a flood of tiny values
// counts too.
qint64 heldBytesOf(const LdapEntry &entry)
{
    constexpr qint64 kItemAllowance = 64;
    qint64 bytes = kItemAllowance + entry.dn().size() * qint64(sizeof(QChar));
    for (const LdapAttribute &attribute : entry.attributes()) {
        bytes += kItemAllowance + attribute.name().size() * qint64(sizeof(QChar));
        for (const QByteArray &value : attribute.values())
            bytes += kItemAllowance + value.size();
    }
    return bytes;
}

} // namespace

LDAPSearchResultsImpl::LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId,
                                             const LdapSearchParameters &parameters)
    : LdapSearchResults(parameters, client)
    , m_client(client)
    , m_messageId(messageId)
    , m_byteLimit(client->searchResultsByteLimit())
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
        keepEntry(static_cast<const LDAPMessageSearchResultEntry &>(message).entry());
        return;
    }
    if (message.type() != LDAPMessageSearchResultDone::kType || m_state == Finished
        || m_isOverByteLimit)
        return;
    m_result = static_cast<const LDAPMessageSearchResultDone &>(message).result();
    m_state = Finished;
    emit stateChanged();
}

void LDAPSearchResultsImpl::keepEntry(const LdapEntry &entry)
{
    if (m_isOverByteLimit)
        return;
    m_heldBytes += heldBytesOf(entry);
    if (m_heldBytes <= m_byteLimit) {
        m_entries.append(entry);
        return;
    }
    qCritical().noquote() << QStringLiteral("LDAP search results over %1 bytes, search dropped, "
                                            "base DN: %2")
                                 .arg(m_byteLimit)
                                 .arg(parameters().baseDn());
    m_isOverByteLimit = true;
    m_entries = QList<LdapEntry>();
    const bool wasInProgress = m_state == InProgress;
    m_state = Failed;
    if (wasInProgress)
        emit stateChanged();
}

} // namespace ldap_impl

#include "moc_LDAPSearchResultsImpl.cpp"
