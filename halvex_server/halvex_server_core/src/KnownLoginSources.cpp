/*
 * Keeps, for each hashed user name, a list of salted source hashes with their last day. The lists
 * live in a hash in memory, mirrored to one local data item per name. The constructor loads and
 * prunes the stored items. isKnown reads memory only, while remember updates memory and rewrites
 * the name's item. Bounds on sources per name and on names are kept by dropping the oldest,
 * counting each drop and logging within a line budget.
 */
#include "KnownLoginSources.h"

#include "engine/LocalDataItemEngine.h"
#include "local_data/LocalDataItem.h"
#include "storage/StorageFailureGuard.h"

#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "serialization/ArgMap.h"

#include <QDebug>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <utility>

namespace halvex_server_core {

using persistent_data_entities::LocalDataItem;
using persistent_data_entities::LocalDataItemDataType;

namespace {

// Days are whole UTC days since the epoch, 86,400,000 ms each.
constexpr qint64 millisPerDay = 24 * 60 * 60 * 1000;
constexpr int knownSourcesLogLinesPerMinute = 10;
constexpr qint64 knownSourcesLogWindowMillis = 60 * 1000;
// readBlob rejects a salt or account key of any other size, and hashes whose total is not 16 bytes
// times the number of days.
constexpr int sourceSaltSize = 16;
constexpr qsizetype sourceHashSize = 16;

// The keys of an item's ArgMap.
enum KnownSourcesKey : qint16 {
    AccountKeyField = 1,
    SaltField = 2,
    // The 16-byte hashes, one after another.
    SourceHashesField = 3,
    // The day of each, in the same order.
    SourceDaysField = 4,
};

} // namespace

// Limits are clamped before use, and the stored sources are loaded in the constructor.
KnownLoginSources::KnownLoginSources(const LoginThrottleLimits &limits,
                                     engine::LocalDataItemEngine *items)
    : m_limits(limits.clamped())
    , m_items(items)
    , m_forgetLogBudget(knownSourcesLogLinesPerMinute, knownSourcesLogWindowMillis)
{
    load();
}

bool KnownLoginSources::isKnown(const LoginKey &account, const QByteArray &sourceKey) const
{
    const auto found = m_accounts.constFind(account);
    if (found == m_accounts.cend())
        return false;
    const LoginKey hash = hashOf(*found, sourceKey);
    // Expired sources are filtered here rather than removed, as the method is const. With
    // knownSourceDays 30 and today 20000, days 19971 to 20000 count.
    const qint64 firstKnownDay = today() - m_limits.knownSourceDays + 1;
    return std::any_of(found->sources.cbegin(), found->sources.cend(), [&](const Source &source) {
        return source.hash == hash && source.day >= firstKnownDay;
    });
}

void KnownLoginSources::remember(const LoginKey &account, const QByteArray &sourceKey)
{
    auto found = m_accounts.find(account);
    // makeRoomForAnAccount runs before the insert, so the map stays within maxKnownSourceAccounts.
    // The new account gets its own random salt and item id 0, meaning not stored yet.
    if (found == m_accounts.end()) {
        makeRoomForAnAccount();
        found
            = m_accounts.insert(account, Account {0, RandomUtil::randomBytes(sourceSaltSize), {}});
    }
    Account &known = *found;
    // Expiring first keeps stale sources from holding places counted against
    // maxKnownSourcesPerAccount.
    dropExpired(&known);
    const LoginKey hash = hashOf(known, sourceKey);
    const qint64 day = today();
    const auto source = std::find_if(known.sources.begin(), known.sources.end(),
                                     [&](const Source &each) { return each.hash == hash; });
    // A source already seen today changes nothing and costs no write. An older entry of it is
    // moved to the end with today's day, so the list stays oldest first.
    if (source != known.sources.end()) {
        if (source->day == day)
            return;
        known.sources.erase(source);
    }
    known.sources.append(Source {hash, day});
    // Trimming from the front drops the least recently seen: with a bound of 3 and four sources,
    // the first one goes.
    while (known.sources.size() > m_limits.maxKnownSourcesPerAccount) {
        known.sources.removeFirst();
        ++m_forgottenSources;
        logForgetting();
    }
    store(account, &known);
}

qint64 KnownLoginSources::today()
{
    // Integer division gives the UTC day number; 172,800,000 ms is day 2.
    return Clock::current().utcMillis() / millisPerDay;
}

LoginKey KnownLoginSources::hashOf(const Account &account, const QByteArray &sourceKey)
{
    // The source key is the message and the name's salt the HMAC key, so the same source gives
    // unrelated hashes under two names.
    return LoginKey::fromBytes(
        QMessageAuthenticationCode::hash(sourceKey, account.salt, QCryptographicHash::Sha256));
}

QByteArray KnownLoginSources::blobOf(const LoginKey &key, const Account &account)
{
    QByteArray hashes;
    QList<qint64> days;
    for (const Source &source : account.sources) {
        hashes += source.hash.toBytes();
        days.append(source.day);
    }
    ArgMap map;
    map.insertByteArray(AccountKeyField, key.toBytes());
    map.insertByteArray(SaltField, account.salt);
    map.insertByteArray(SourceHashesField, hashes);
    map.insertInt64Vector(SourceDaysField, days);
    return map.toByteArray();
}

bool KnownLoginSources::readBlob(const QByteArray &blob, LoginKey *key, Account *account)
{
    ArgMap map;
    QByteArray keyBytes;
    QByteArray hashes;
    QList<qint64> days;
    // Any missing field or wrong size rejects the whole item, which load then deletes.
    if (!ArgMap::fromByteArray(blob, &map) || !map.getByteArray(AccountKeyField, &keyBytes)
        || !map.getByteArray(SaltField, &account->salt)
        || !map.getByteArray(SourceHashesField, &hashes)
        || !map.getInt64Vector(SourceDaysField, &days) || keyBytes.size() != sourceHashSize
        || account->salt.size() != sourceSaltSize || hashes.size() != days.size() * sourceHashSize)
        return false;
    *key = LoginKey::fromBytes(keyBytes);
    // Oldest first, the stored order kept among those of one day.
    for (qsizetype i = 0; i < days.size(); ++i) {
        // upper_bound places each source after those of the same or an earlier day. So sources
        // sort by day while ties keep their stored order: days 5, 3, 5 load as 3, then the first
        // 5, then the second.
        const auto later
            = std::upper_bound(account->sources.cbegin(), account->sources.cend(), days.at(i),
                               [](qint64 day, const Source &source) { return day < source.day; });
        account->sources.insert(
            later,
            Source {LoginKey::fromBytes(hashes.mid(i * sourceHashSize, sourceHashSize)),
                    days.at(i)});
    }
    return true;
}

// What is unreadable, expired or beyond the bounds is deleted; of two items
// of one name (a replaced one whose deletion failed) the later is kept.
void KnownLoginSources::load()
{
    if (!m_items)
        return;
    storage::runUnlessStorageFails("reading the sources users logged in from", [this] {
        const auto items
            = m_items->selectLocalDataItemsByDataType(LocalDataItemDataType::KnownLoginSources, -1);
        for (const LocalDataItem &item : items) {
            LoginKey key;
            Account account;
            account.itemId = item.localDataItemId();
            // Only a readable item is pruned; one left with no sources is deleted like an
            // unreadable one.
            const bool isRead = readBlob(item.data(), &key, &account);
            if (isRead)
                dropExpired(&account);
            if (!isRead || account.sources.isEmpty()) {
                deleteItem(account.itemId);
                continue;
            }
            keep(key, account);
        }
    });
}

void KnownLoginSources::keep(const LoginKey &key, const Account &account)
{
    // A second item for an already loaded name replaces the first, whose item is deleted. So the
    // item met later in the loop wins.
    const auto found = m_accounts.constFind(key);
    if (found != m_accounts.cend()) {
        deleteItem(found->itemId);
        m_accounts.erase(found);
    }
    makeRoomForAnAccount();
    m_accounts.insert(key, account);
}

void KnownLoginSources::dropExpired(Account *account) const
{
    const qint64 firstKnownDay = today() - m_limits.knownSourceDays + 1;
    account->sources.removeIf([&](const Source &source) { return source.day < firstKnownDay; });
}

void KnownLoginSources::makeRoomForAnAccount()
{
    // The loop stops below the bound, leaving room for exactly one insert. An account with no
    // sources counts as day 0 and is forgotten first.
    while (m_accounts.size() >= m_limits.maxKnownSourceAccounts) {
        const auto lastDay = [](const Account &account) {
            return account.sources.isEmpty() ? 0 : account.sources.last().day;
        };
        const auto oldest = std::min_element(
            m_accounts.begin(), m_accounts.end(),
            [&](const Account &a, const Account &b) { return lastDay(a) < lastDay(b); });
        deleteItem(oldest->itemId);
        m_accounts.erase(oldest);
        ++m_forgottenAccounts;
        logForgetting();
    }
}

void KnownLoginSources::logForgetting()
{
    // The counters are running totals, so lines left out lose no count; the next line logged shows
    // them.
    if (!m_forgetLogBudget.mayLog())
        return;
    m_forgetLogBudget.takeLinesLeftOut();
    qInfo().noquote() << QStringLiteral(
                             "The sources users logged in from are at their bounds of %1 for a "
                             "user name and %2 user names, and the oldest are forgotten; "
                             "forgotten so far: %3 sources, %4 user names")
                             .arg(m_limits.maxKnownSourcesPerAccount)
                             .arg(m_limits.maxKnownSourceAccounts)
                             .arg(m_forgottenSources)
                             .arg(m_forgottenAccounts);
}

// A new item, then the old one deleted: an item is never half written.
void KnownLoginSources::store(const LoginKey &key, Account *account)
{
    if (!m_items)
        return;
    storage::runUnlessStorageFails("storing a source a user logged in from", [&] {
        // The new item is written before the old one is deleted. std::exchange hands the old id to
        // deleteItem while the account takes the new one.
        const LocalDataItem item = m_items->createLocalDataItem(
            LocalDataItemDataType::KnownLoginSources, blobOf(key, *account));
        deleteItem(std::exchange(account->itemId, item.localDataItemId()));
    });
}

void KnownLoginSources::deleteItem(qint64 itemId)
{
    // An id of 0 marks an account never stored, such as one just inserted by remember.
    if (!m_items || itemId == 0)
        return;
    storage::runUnlessStorageFails("forgetting the sources a user logged in from",
                                   [&] { m_items->deleteLocalDataItem(itemId); });
}

} // namespace halvex_server_core
