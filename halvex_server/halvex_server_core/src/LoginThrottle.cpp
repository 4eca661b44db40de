/*
 * Decides, for each password check, whether it may run, using two sets of token buckets: one per
 * (user name, source) pair and one per user name, whose emptiness only blocks sources
 * KnownLoginSources does not know. startTry builds a Request and asks verdictOn, then admits the
 * try, queues it behind running checks of its pair, or refuses it. An admitted try stays in
 * m_runningTries under its id until LoginTry calls endTry. endTry gives tokens back or keeps them
 * by the outcome, remembers successful sources, and serves the pair's waiters. m_pairTries counts
 * running and waiting tries per pair and drops a pair once both are empty.
 */
#include "LoginThrottle.h"

#include "PeerSource.h"

#include <QDebug>

#include <utility>

namespace halvex_server_core {

namespace {

constexpr int throttleLogLinesPerMinute = 10;
constexpr qint64 throttleLogWindowMillis = 60 * 1000;
// A user name in a log line is cut to this many characters.
constexpr qsizetype loggedNameSize = 64;

QString loggedName(const QString &userName)
{
    return QLatin1Char('"') + userName.left(loggedNameSize) + QLatin1Char('"');
}

} // namespace

// m_limits is declared first, so it is clamped before the buckets read it. accountFailuresPerHour
// is then at least 1, so the division is safe. With the defaults the name's bucket refills one
// each 3,600,000 / 100 = 36,000 ms.
LoginThrottle::LoginThrottle(const LoginThrottleLimits &limits, engine::LocalDataItemEngine *items,
                             QObject *parent)
    : QObject(parent)
    , m_limits(limits.clamped())
    , m_pairBuckets(m_limits.burstTries, m_limits.refillIntervalMillis, m_limits.maxTrackedPairs,
                    QStringLiteral("user names with sources"))
    , m_accountBuckets(m_limits.accountFailuresPerHour,
                       LoginThrottleLimits::accountFailureWindowMillis
                           / m_limits.accountFailuresPerHour,
                       m_limits.maxTrackedAccounts, QStringLiteral("user names"))
    , m_knownSources(m_limits, items)
    , m_refusalLogBudget(throttleLogLinesPerMinute, throttleLogWindowMillis)
    , m_ceilingLogBudget(throttleLogLinesPerMinute, throttleLogWindowMillis)
{
}

std::optional<LoginTry> LoginThrottle::startTry(const QString &userName,
                                                const QHostAddress &address, QObject *context,
                                                Admission admission)
{
    const QByteArray sourceKey = peerSourceKey(address);
    Request request {userName, address, sourceKey, LoginKey::ofPair(userName, sourceKey),
                     LoginKey::ofAccount(userName)};
    const Verdict verdict = verdictOn(request);
    if (verdict == Verdict::Admitted)
        return admit(request);
    const auto pairTries = m_pairTries.find(request.pair);
    // Only a pair out of tokens with checks of its own running may wait. A try past the ceiling is
    // refused at once, as is one with nothing running that could give a token back. Once
    // maxWaitingTries tries wait, further ones are refused too, so 0 turns waiting off.
    if (verdict == Verdict::NoTokenLeft && pairTries != m_pairTries.end() && pairTries->running > 0
        && m_waitingTries < m_limits.maxWaitingTries) {
        pairTries->waiting.push_back(Waiter {std::move(request), context, std::move(admission)});
        ++m_waitingTries;
        return std::nullopt;
    }
    return refuse(request, verdict);
}

LoginThrottle::Verdict LoginThrottle::verdictOn(const Request &request) const
{
    // The ceiling comes first: a name without tokens refuses an unknown source even when the pair
    // still has tokens, while a known source goes on to the pair check.
    if (!m_accountBuckets.hasToken(request.account)
        && !m_knownSources.isKnown(request.account, request.sourceKey))
        return Verdict::PastCeiling;
    return m_pairBuckets.hasToken(request.pair) ? Verdict::Admitted : Verdict::NoTokenLeft;
}

// A known source past the ceiling still takes from the name's bucket: its
// failures count towards the ceiling as anyone's do.
LoginTry LoginThrottle::admit(const Request &request)
{
    // Both buckets are taken, even for a known source past the ceiling. There the name's bucket
    // had no token, so take returns false and isLastOfCeiling stays false.
    m_pairBuckets.take(request.pair);
    const bool isLastOfCeiling = m_accountBuckets.take(request.account);
    // operator[] creates the pair's entry on its first admitted try.
    ++m_pairTries[request.pair].running;
    // Ids start at 1, leaving 0 for a LoginTry that was not admitted.
    m_runningTries.insert(++m_lastTryId, RunningTry {request, isLastOfCeiling});
    return LoginTry(this, m_lastTryId);
}

LoginTry LoginThrottle::refuse(const Request &request, Verdict verdict)
{
    if (verdict == Verdict::PastCeiling) {
        ++m_refusedPastCeiling;
        logCeiling(request, false);
    } else {
        ++m_refusedTries;
        logRefusal(request);
    }
    // A default LoginTry is not admitted, and ending it does nothing.
    return LoginTry();
}

void LoginThrottle::endTry(quint64 id, LoginTry::Outcome outcome)
{
    const auto found = m_runningTries.constFind(id);
    if (found == m_runningTries.cend())
        return;
    // Copied before the erase, since the request is still read afterwards.
    const RunningTry running = *found;
    m_runningTries.erase(found);
    const Request &request = running.request;
    // Succeeded and Withdrawn both return both tokens; only Failed keeps them. The failure that
    // used the name's last token logs that the ceiling is reached.
    if (outcome != LoginTry::Outcome::Failed) {
        m_pairBuckets.giveBack(request.pair);
        m_accountBuckets.giveBack(request.account);
    } else if (running.isLastOfCeiling) {
        logCeiling(request, true);
    }
    if (outcome == LoginTry::Outcome::Succeeded)
        m_knownSources.remember(request.account, request.sourceKey);
    // Decremented before serving, so serveWaiting sees whether any check of the pair still runs.
    --m_pairTries[request.pair].running;
    serveWaiting(request.pair);
}

// Each waiting try in turn, while the pair has a token or nothing runs that
// could give one back. An admission may start or end tries of this pair
// itself, so nothing is held across it.
void LoginThrottle::serveWaiting(const LoginKey &pair)
{
    for (;;) {
        const auto found = m_pairTries.find(pair);
        if (found == m_pairTries.end())
            return;
        if (found->waiting.empty()) {
            if (found->running <= 0)
                m_pairTries.erase(found);
            return;
        }
        Waiter &first = found->waiting.front();
        // A waiter whose context is gone is not judged; it is dropped below.
        const Verdict verdict = first.context ? verdictOn(first.request) : Verdict::NoTokenLeft;
        // The front waits on while some check of the pair runs. Example with burstTries 5: five
        // checks run and one fails, leaving 4 running and no token, so it waits. Once all five
        // have failed nothing runs, and it is refused instead of waiting for nothing.
        if (first.context && verdict == Verdict::NoTokenLeft && found->running > 0)
            return;
        // Moved out and popped before the admission callback, which may start or end tries of this
        // pair and so change the deque or erase the entry. The loop then finds the pair afresh.
        Waiter waiter = std::move(first);
        found->waiting.pop_front();
        --m_waitingTries;
        if (!waiter.context)
            continue;
        // admit raises running, so the next waiter may go on waiting for this try.
        waiter.admission(verdict == Verdict::Admitted ? admit(waiter.request)
                                                      : refuse(waiter.request, verdict));
    }
}

void LoginThrottle::logRefusal(const Request &request)
{
    if (!m_refusalLogBudget.mayLog())
        return;
    m_refusalLogBudget.takeLinesLeftOut();
    // The name is quoted and cut to 64 characters, so a long name a peer sends cannot swell the
    // log.
    qWarning().noquote() << "Too many wrong passwords for the user name"
                         << loggedName(request.userName) << "from"
                         << request.address.toString() + QLatin1Char(':')
                         << "the login is refused unchecked; refused so far:" << m_refusedTries;
}

void LoginThrottle::logCeiling(const Request &request, bool isReached)
{
    if (!m_ceilingLogBudget.mayLog())
        return;
    m_ceilingLogBudget.takeLinesLeftOut();
    const QString ceiling = QStringLiteral("its ceiling of %1 wrong passwords an hour")
                                .arg(m_limits.accountFailuresPerHour);
    const QString unknown
        = QStringLiteral("not logged in as it within %1 days").arg(m_limits.knownSourceDays);
    if (isReached) {
        qWarning().noquote() << "The user name" << loggedName(request.userName) << "has reached"
                             << ceiling + QStringLiteral(": logins from sources that have")
                             << unknown << "are refused unchecked";
        return;
    }
    qWarning().noquote()
        << "The user name" << loggedName(request.userName) << "is past" << ceiling
        << QStringLiteral("- the login from %1, which has").arg(request.address.toString())
        << unknown + QStringLiteral(", is refused unchecked; refused so far:")
        << m_refusedPastCeiling;
}

} // namespace halvex_server_core
