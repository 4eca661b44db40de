#include "LoginThrottle.h"

#include "PeerSource.h"

#include "prime/Clock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHostAddress>
#include <QtEndian>

#include <algorithm>

namespace halvex_server_core {

namespace {

constexpr int logLinesPerWindow = 10;
constexpr qint64 logWindowMillis = 60 * 1000;
// A user name in a log line is cut to this many characters.
constexpr qsizetype loggedNameSize = 64;

} // namespace

LoginThrottle::LoginThrottle(const LoginThrottleLimits &limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_refusalLogBudget(logLinesPerWindow, logWindowMillis)
    , m_forgetLogBudget(logLinesPerWindow, logWindowMillis)
{
    m_limits.burstTries = std::max(1, m_limits.burstTries);
    m_limits.refillIntervalMillis = std::max<qint64>(1, m_limits.refillIntervalMillis);
    m_limits.maxTrackedPairs = std::max(1, m_limits.maxTrackedPairs);
}

bool LoginThrottle::mayTry(const QString &userName, const QHostAddress &address)
{
    const qint64 now = Clock::current().monotonicMillis();
    const auto found = m_fullAtByKey.constFind(keyOf(userName, address));
    if (found == m_fullAtByKey.cend()
        || *found - now <= (m_limits.burstTries - 1) * m_limits.refillIntervalMillis)
        return true;
    ++m_refusedTries;
    logRefusal(userName, address);
    return false;
}

void LoginThrottle::countFailure(const QString &userName, const QHostAddress &address)
{
    const qint64 now = Clock::current().monotonicMillis();
    const Key key = keyOf(userName, address);
    const auto found = m_fullAtByKey.constFind(key);
    const qint64 oldFullAt = found == m_fullAtByKey.cend() ? now : *found;
    setFullAt(key, oldFullAt, std::max(oldFullAt, now) + m_limits.refillIntervalMillis, now);
}

LoginThrottle::Key LoginThrottle::keyOf(const QString &userName, const QHostAddress &address)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(userName.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(peerSourceKey(address));
    const QByteArray digest = hash.result();
    return Key(qFromUnaligned<quint64>(digest.constData()),
               qFromUnaligned<quint64>(digest.constData() + 8));
}

// Buckets that are full again are forgotten: they hold nothing a new one
// would not.
void LoginThrottle::setFullAt(const Key &key, qint64 oldFullAt, qint64 newFullAt, qint64 now)
{
    if (m_fullAtByKey.remove(key))
        m_keysByFullAt.erase({oldFullAt, key});
    while (!m_keysByFullAt.empty() && m_keysByFullAt.begin()->first <= now) {
        m_fullAtByKey.remove(m_keysByFullAt.begin()->second);
        m_keysByFullAt.erase(m_keysByFullAt.begin());
    }
    makeRoom();
    m_fullAtByKey.insert(key, newFullAt);
    m_keysByFullAt.emplace(newFullAt, key);
}

void LoginThrottle::makeRoom()
{
    while (m_keysByFullAt.size() >= size_t(m_limits.maxTrackedPairs)) {
        m_fullAtByKey.remove(m_keysByFullAt.begin()->second);
        m_keysByFullAt.erase(m_keysByFullAt.begin());
        ++m_forgottenPairs;
        if (!m_forgetLogBudget.mayLog())
            continue;
        m_forgetLogBudget.takeLinesLeftOut();
        qWarning().noquote() << "The login throttle is at its bound of" << m_limits.maxTrackedPairs
                             << "user names with addresses and forgets the fullest; forgotten so far:"
                             << m_forgottenPairs;
    }
}

void LoginThrottle::logRefusal(const QString &userName, const QHostAddress &address)
{
    if (!m_refusalLogBudget.mayLog())
        return;
    m_refusalLogBudget.takeLinesLeftOut();
    QDebug line = qWarning().noquote();
    line << "Too many wrong passwords for the user name";
    line.quote() << userName.left(loggedNameSize);
    line.noquote() << "from" << address.toString() + QLatin1Char(':')
                   << "the login is refused unchecked; refused so far:" << m_refusedTries;
}

} // namespace halvex_server_core
