/*
 * Keeps pending self-registration verification codes in three indexes that insert, remove and
 * unindex keep in step: entries by user name, case-folded address to user name, and per source a
 * live code count with recent creation times. create asks refusal whether any bound stops a new
 * code, removes the codes it replaces, then inserts it. find and tryCode read the entries by user
 * name and treat a code past its lifetime as absent. A one-second timer calls service, which drops
 * expired codes and then sources with nothing left.
 */
#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "HalvexServer.h"
#include "HalvexServerSettings.h"
#include "PeerSource.h"

#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QDebug>
#include <QHostAddress>

#include <algorithm>

namespace network_message_processor_impl {

namespace {

// Creations at least this old no longer count toward a source's rate; one exactly 60000 ms old is
// forgotten.
constexpr qint64 rateWindowMillis = 60000;

// The name lets instance() find an existing pool among the server's direct children.
const QString &poolObjectName()
{
    static const QString name
            = QStringLiteral("network_message_processor_impl::EmailAddressVerificationDataPool::instance");
    return name;
}

// Case folding makes addresses that differ only in case one key, so they share one pending code.
QString foldedAddress(const QString &emailAddress)
{
    return emailAddress.toCaseFolded();
}

} // namespace

EmailAddressVerificationDataPool::EmailAddressVerificationDataPool(QObject *parent)
    : QObject(parent)
    , m_logBudget(boundLogLinesPerMinute, 60000)
{
    // The timer is a child of the pool, and each timeout runs service.
    auto *timer = new GreenTimer(this);
    timer->setInterval(1000);
    connect(timer, &GreenTimer::timeout, this, &EmailAddressVerificationDataPool::service);
    timer->start();
}

EmailAddressVerificationDataPool *EmailAddressVerificationDataPool::instance(
        halvex_server_core::HalvexServer *server)
{
    auto *found = server->findChild<EmailAddressVerificationDataPool *>(poolObjectName(),
                                                                       Qt::FindDirectChildrenOnly);
    if (found)
        return found;
    auto *created = new EmailAddressVerificationDataPool(server);
    created->setObjectName(poolObjectName());
    // The limits are read from the settings only when the pool is made.
    created->setSourceLimits(server->settings().verificationCodeSourceLimits());
    return created;
}

void EmailAddressVerificationDataPool::setSourceLimits(const SourceLimits &limits)
{
    m_sourceLimits = limits.clamped();
}

EmailAddressVerificationData EmailAddressVerificationDataPool::create(const QString &userName,
                                                                      const QString &emailAddress,
                                                                      const QHostAddress &source)
{
    // One time stamp serves both refusal checks and becomes the new code's creation time.
    const qint64 now = Clock::current().monotonicMillis();
    const QByteArray key = halvex_server_core::peerSourceKey(source);
    std::optional<Bound> bound = refusal(userName, emailAddress, key, now);
    // Codes past their lifetime may still wait for the next clean-up.
    if (bound == Bound::SourceShare || bound == Bound::PoolSize) {
        service();
        bound = refusal(userName, emailAddress, key, now);
    }
    if (bound) {
        logRefusal(*bound, source);
        return {};
    }
    // Replaced codes go before the insert, so no index keeps two codes for one user name or
    // address; alice's old code and bob's code for the same address both go.
    for (const EmailAddressVerificationData &replaced : replacedBy(userName, emailAddress))
        remove(replaced.userName);
    // Eight random bytes in upper-case hex give the 16-character code; the wrong try count starts
    // at 0.
    const EmailAddressVerificationData created{
            false, userName, emailAddress,
            QString::fromLatin1(RandomUtil::randomBytes(8).toHex().toUpper()), now, key, 0};
    insert(created);
    return created;
}

EmailAddressVerificationData EmailAddressVerificationDataPool::find(const QString &userName) const
{
    const EmailAddressVerificationData found = m_byUserName.value(userName);
    if (found.isNull || isExpired(found, Clock::current().monotonicMillis()))
        return {};
    return found;
}

bool EmailAddressVerificationDataPool::tryCode(const QString &userName,
                                               const QString &emailAddress,
                                               const QString &verificationCode)
{
    // A missing, expired or voided code returns false without counting a try.
    const auto found = m_byUserName.find(userName);
    if (found == m_byUserName.end() || isExpired(*found, Clock::current().monotonicMillis())
        || found->wrongTryCount >= maxWrongTries) {
        return false;
    }
    // A match leaves the code in the pool.
    if (found->emailAddress == emailAddress && found->verificationCode == verificationCode)
        return true;
    // The log line is written once, on the try that reaches maxWrongTries; later tries stop at the
    // check above.
    if (++found->wrongTryCount == maxWrongTries) {
        logBoundHit(QStringLiteral("Verification code of the user name %1 is void after %2 wrong tries")
                            .arg(userName)
                            .arg(maxWrongTries));
    }
    return false;
}

void EmailAddressVerificationDataPool::service()
{
    const qint64 now = Clock::current().monotonicMillis();
    // Erasing expired codes first lowers their sources' live counts, so the second pass can drop
    // the sources they emptied.
    for (auto it = m_byUserName.begin(); it != m_byUserName.end();) {
        if (isExpired(it.value(), now)) {
            unindex(it.value());
            it = m_byUserName.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_bySource.begin(); it != m_bySource.end();) {
        forgetOldCreations(&it.value(), now);
        if (it->liveCodeCount == 0 && it->recentCreations.isEmpty())
            it = m_bySource.erase(it);
        else
            ++it;
    }
}

// A code exactly lifetimeMillis old is still good.
bool EmailAddressVerificationDataPool::isExpired(const EmailAddressVerificationData &data,
                                                 qint64 nowMillis)
{
    // For a code made at 1000 ms, now 301000 is still good and 301001 is expired.
    return data.createdMonotonicMillis + lifetimeMillis < nowMillis;
}

int EmailAddressVerificationDataPool::maxCodesPerSource() const
{
    // The division comes first: 10000 / 100 = 100 codes per percent, so a 5 percent share allows
    // 500; a share that works out to 0 still allows 1.
    return std::max(1, maxEntryCount / 100 * m_sourceLimits.maxSharePercent);
}

QList<EmailAddressVerificationData>
EmailAddressVerificationDataPool::replacedBy(const QString &userName, const QString &emailAddress) const
{
    QList<EmailAddressVerificationData> replaced;
    const EmailAddressVerificationData ofName = m_byUserName.value(userName);
    if (!ofName.isNull)
        replaced.append(ofName);
    const auto addressOwner = m_userNameByEmailAddress.constFind(foldedAddress(emailAddress));
    // An address held by the same user name is already in the list through that name, so it is not
    // added twice.
    if (addressOwner != m_userNameByEmailAddress.constEnd() && addressOwner.value() != userName)
        replaced.append(m_byUserName.value(addressOwner.value()));
    return replaced;
}

std::optional<EmailAddressVerificationDataPool::Bound>
EmailAddressVerificationDataPool::refusal(const QString &userName, const QString &emailAddress,
                                          const QByteArray &source, qint64 nowMillis)
{
    const QList<EmailAddressVerificationData> replaced = replacedBy(userName, emailAddress);
    for (const EmailAddressVerificationData &data : replaced) {
        if (nowMillis - data.createdMonotonicMillis < renewalPauseMillis)
            return Bound::RenewalPause;
    }
    // A copy is trimmed, so asking does not change the pool; an unknown source reads as no use.
    SourceUse use = m_bySource.value(source);
    forgetOldCreations(&use, nowMillis);
    if (use.recentCreations.size() >= m_sourceLimits.maxCodesPerMinute)
        return Bound::SourceRate;
    // The source's own codes that the new one replaces are taken off its count, so a source at 500
    // of 500 may still renew one of its own.
    const auto ofSource = std::count_if(replaced.cbegin(), replaced.cend(),
                                        [&](const EmailAddressVerificationData &data) {
                                            return data.source == source;
                                        });
    if (use.liveCodeCount - ofSource >= maxCodesPerSource())
        return Bound::SourceShare;
    // Likewise, the pool may be full when the new code replaces one.
    if (m_byUserName.size() - replaced.size() >= maxEntryCount)
        return Bound::PoolSize;
    return std::nullopt;
}

void EmailAddressVerificationDataPool::logRefusal(Bound bound, const QHostAddress &source)
{
    QString reason;
    switch (bound) {
    case Bound::RenewalPause:
        reason = QStringLiteral("the user name or the address has a code younger than %1 s")
                         .arg(renewalPauseMillis / 1000);
        break;
    case Bound::SourceRate:
        reason = QStringLiteral("the source has made %1 codes within a minute")
                         .arg(m_sourceLimits.maxCodesPerMinute);
        break;
    case Bound::SourceShare:
        reason = QStringLiteral("the source holds %1 codes").arg(maxCodesPerSource());
        break;
    case Bound::PoolSize:
        reason = QStringLiteral("the pool holds %1 codes").arg(maxEntryCount);
        break;
    }
    logBoundHit(QStringLiteral("Verification code refused to %1: %2").arg(source.toString(), reason));
}

void EmailAddressVerificationDataPool::logBoundHit(const QString &line)
{
    if (!m_logBudget.mayLog())
        return;
    // The count of lines the budget left out goes before the line that is logged.
    if (const qint64 skipped = m_logBudget.takeLinesLeftOut())
        qWarning().noquote() << skipped << "verification code bound hits were not logged.";
    qWarning().noquote() << line;
}

void EmailAddressVerificationDataPool::insert(const EmailAddressVerificationData &data)
{
    m_byUserName.insert(data.userName, data);
    m_userNameByEmailAddress.insert(foldedAddress(data.emailAddress), data.userName);
    // operator[] makes the source's entry if it has none; trimming before the append keeps the
    // list inside the window and oldest first.
    SourceUse &use = m_bySource[data.source];
    forgetOldCreations(&use, data.createdMonotonicMillis);
    ++use.liveCodeCount;
    use.recentCreations.append(data.createdMonotonicMillis);
}

void EmailAddressVerificationDataPool::remove(const QString &userName)
{
    const EmailAddressVerificationData removed = m_byUserName.take(userName);
    // take returns a null value for an unknown name, which has nothing to unindex.
    if (!removed.isNull)
        unindex(removed);
}

// What refers to a code that goes, besides its entry by user name.
void EmailAddressVerificationDataPool::unindex(const EmailAddressVerificationData &data)
{
    m_userNameByEmailAddress.remove(foldedAddress(data.emailAddress));
    const auto use = m_bySource.find(data.source);
    if (use != m_bySource.end())
        --use->liveCodeCount;
}

void EmailAddressVerificationDataPool::forgetOldCreations(SourceUse *use, qint64 nowMillis)
{
    // Creations are appended in time order, so trimming stops at the first one inside the window.
    while (!use->recentCreations.isEmpty()
           && nowMillis - use->recentCreations.constFirst() >= rateWindowMillis) {
        use->recentCreations.removeFirst();
    }
}

} // namespace network_message_processor_impl

#include "moc_EmailAddressVerificationDataPool.cpp"
