#pragma once

#include "KnownLoginSources.h"
#include "LoginKey.h"
#include "LoginThrottleLimits.h"
#include "LoginTokenBuckets.h"
#include "LoginTry.h"

#include "prime/LogLineBudget.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <optional>

namespace engine {
class LocalDataItemEngine;
}

namespace halvex_server_core {

// Bounds the password guesses on every road that checks a password (the
// binary login, the Web API's login and its Basic credentials, the
// directory's bind), so that nobody guesses freely, while nobody can lock a
// user out of a place the user has logged in from.
//
// A guess is counted before it is checked. Each (user name, source) pair has
// a bucket of burstTries tokens that refills by one every
// refillIntervalMillis, and a check takes one when it starts (startTry), so
// a burst sent at once on many connections is checked burstTries times at
// most. A success gives its token back: it never counts, so thousands of
// users logging in again from one address all get through. A try that
// finds no token while checks of its pair run waits for them (one may be
// right and give its token back); with none running it is refused. A
// refused try must be answered as a wrong password would be, without the
// check: it costs the server nothing, and its answer tells the peer nothing
// more. A source is peerSourceKey's (an IPv6 address by its /64); a user
// name is taken as LoginKey takes it.
//
// Each user name also has a ceiling of wrong passwords from all sources
// together, accountFailuresPerHour, counted the same way (a bucket that
// refills one each hour / ceiling). Past it, a try from a source that has
// not logged in as the name within knownSourceDays (KnownLoginSources) is
// refused; one from a source that has is checked as before, its pair's
// bucket still applying. Reaching the ceiling and the refusals past it are
// logged, a few lines a minute at most, as are refusals by the pair bound.
// Main thread only.
class LoginThrottle : public QObject
{
public:
    using Admission = std::function<void(LoginTry loginTry)>;

    // Without items (null), the known sources live in memory only.
    LoginThrottle(const LoginThrottleLimits &limits, engine::LocalDataItemEngine *items,
                  QObject *parent);

    // A try to check the password of userName sent from address: admitted or
    // not at once, or empty when it waits for the pair's running checks;
    // then admission is called with it when they have given a try back or
    // ended, unless the context is gone by then.
    std::optional<LoginTry> startTry(const QString &userName, const QHostAddress &address,
                                     QObject *context, Admission admission);

    const LoginThrottleLimits &limits() const { return m_limits; }
    // Refused for their pair's bound.
    qint64 refusedTries() const { return m_refusedTries; }
    // Refused past their user name's ceiling.
    qint64 refusedPastCeiling() const { return m_refusedPastCeiling; }
    int runningTries() const { return int(m_runningTries.size()); }
    int waitingTries() const { return m_waitingTries; }
    int trackedPairs() const { return m_pairBuckets.tracked(); }
    qint64 forgottenPairs() const { return m_pairBuckets.forgotten(); }
    int knownSourceAccounts() const { return m_knownSources.accountCount(); }

private:
    friend class LoginTry;

    struct Request
    {
        QString userName;
        QHostAddress address;
        QByteArray sourceKey;
        LoginKey pair;
        LoginKey account;
    };
    struct Waiter
    {
        Request request;
        QPointer<QObject> context;
        Admission admission;
    };
    // The tries of a pair that run, and those that wait for them, in order.
    struct PairTries
    {
        int running = 0;
        std::deque<Waiter> waiting;
    };
    struct RunningTry
    {
        Request request;
        // Its user name had no try left after it: if it fails, the name has
        // reached its ceiling.
        bool isLastOfCeiling = false;
    };
    enum class Verdict { Admitted, NoTokenLeft, PastCeiling };

    Verdict verdictOn(const Request &request) const;
    LoginTry admit(const Request &request);
    LoginTry refuse(const Request &request, Verdict verdict);
    void endTry(quint64 id, LoginTry::Outcome outcome);
    void serveWaiting(const LoginKey &pair);
    void logRefusal(const Request &request);
    void logCeiling(const Request &request, bool isReached);

    LoginThrottleLimits m_limits;
    LoginTokenBuckets m_pairBuckets;
    LoginTokenBuckets m_accountBuckets;
    KnownLoginSources m_knownSources;
    QHash<LoginKey, PairTries> m_pairTries;
    QHash<quint64, RunningTry> m_runningTries;
    quint64 m_lastTryId = 0;
    int m_waitingTries = 0;
    qint64 m_refusedTries = 0;
    qint64 m_refusedPastCeiling = 0;
    LogLineBudget m_refusalLogBudget;
    LogLineBudget m_ceilingLogBudget;
};

} // namespace halvex_server_core
