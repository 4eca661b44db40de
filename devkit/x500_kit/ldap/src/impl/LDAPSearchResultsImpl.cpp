#include "LDAPSearchResultsImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageWithResult.h"
#include "LDAPResultFailure.h"
#include "SearchResultsBudget.h"

#include <QDebug>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace ldap_impl {

namespace {

// What holding an entry costs beyond its run: its place in the list, with
// the list's spare room.
constexpr qint64 kEntryAllowance = 64;

// Giving a large search's memory back to the system (a decrement per entry,
// then the pages of its blocks) costs tens of milliseconds: a thread of its
// own does it, so that neither the main thread nor the pool's slow work
// waits. The entries and blocks are moved there whole, shared with nobody
// but copies of entries, whose counts are atomic.
void releaseOffThread(QList<LdapEntry> &entries, LdapEntryBlocks &blocks, qint64 heldBytes)
{
    static QThreadPool releasing;
    releasing.setMaxThreadCount(1);
    auto held = std::make_shared<std::pair<QList<LdapEntry>, LdapEntryBlocks>>(
        std::exchange(entries, {}), std::exchange(blocks, {}));
    if (heldBytes >= LdapEntryBlocks::kBlockSize)
        releasing.start([held = std::move(held)]() mutable { held.reset(); });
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

LDAPSearchResultsImpl::~LDAPSearchResultsImpl()
{
    SearchResultsBudget::release(m_heldBytes);
    releaseOffThread(m_entries, m_blocks, m_heldBytes);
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
        || m_isDropped)
        return;
    m_result = static_cast<const LDAPMessageSearchResultDone &>(message).result();
    m_state = Finished;
    emit stateChanged();
}

void LDAPSearchResultsImpl::keepEntry(const LdapEntry &entry)
{
    if (m_isDropped || m_isCutShort)
        return;
    const qint64 cost = entry.encodedSize() + kEntryAllowance;
    if (m_heldBytes + cost > m_byteLimit) {
        drop(QStringLiteral("over %1 bytes").arg(m_byteLimit));
        return;
    }
    if (!SearchResultsBudget::tryCharge(cost)) {
        drop(QStringLiteral("of every search over the shared budget of %1 bytes (%2 times so far)")
                 .arg(SearchResultsBudget::budget())
                 .arg(SearchResultsBudget::refusals()));
        return;
    }
    m_heldBytes += cost;
    m_entries.append(m_blocks.add(entry));
    if (m_entries.size() == m_entryLimit)
        cutShort();
}

void LDAPSearchResultsImpl::drop(const QString &reason)
{
    qCritical().noquote() << QStringLiteral("LDAP search results %1, search dropped, base DN: %2")
                                 .arg(reason, parameters().baseDn());
    m_isDropped = true;
    releaseOffThread(m_entries, m_blocks, m_heldBytes);
    SearchResultsBudget::release(m_heldBytes);
    m_heldBytes = 0;
    const bool wasInProgress = m_state == InProgress;
    m_state = Failed;
    if (wasInProgress)
        emit stateChanged();
}

void LDAPSearchResultsImpl::cutShort()
{
    m_isCutShort = true;
    m_client->abandon(m_messageId);
    if (m_state == Finished)
        return;
    m_state = Finished;
    emit stateChanged();
}

} // namespace ldap_impl

#include "moc_LDAPSearchResultsImpl.cpp"
