#pragma once

#include "LoginKey.h"
#include "LoginThrottleLimits.h"

#include "prime/LogLineBudget.h"

#include <QByteArray>
#include <QHash>
#include <QList>

namespace engine {
class LocalDataItemEngine;
}

namespace halvex_server_core {

// The sources (peerSourceKey) that logged in as each user name within the
// last knownSourceDays: the ones the ceiling of wrong passwords per name
// still lets through.
//
// They outlast a restart, as the user expects: held in memory only, an
// attack that keeps a name at its ceiling would lock its user out of every
// place, own office included, from the first restart on. So each name's
// sources are a local data item of the database (type KnownLoginSources),
// written when a source is new to the name or first seen again on a day,
// and read at start; without storage (null) they live in memory only.
//
// No address is stored: a source is kept as an HMAC-SHA-256 of its key
// under a random salt of the name's own, cut to 128 bits, with the day (UTC)
// of its last login. A name keeps its maxKnownSourcesPerAccount latest; at
// most maxKnownSourceAccounts names are kept, the one whose last login is
// the oldest forgotten first (both counted and logged, a few lines a minute
// at most). Only a right password adds one, so a peer that does not know
// one cannot grow them.
//
// Days come from Clock::current()'s wall clock. A storage failure is
// logged and leaves memory as it is. Main thread only.
class KnownLoginSources
{
public:
    KnownLoginSources(const LoginThrottleLimits &limits, engine::LocalDataItemEngine *items);

    bool isKnown(const LoginKey &account, const QByteArray &sourceKey) const;
    void remember(const LoginKey &account, const QByteArray &sourceKey);

    int accountCount() const { return int(m_accounts.size()); }
    // Dropped for the bounds.
    qint64 forgottenSources() const { return m_forgottenSources; }
    qint64 forgottenAccounts() const { return m_forgottenAccounts; }

private:
    struct Source
    {
        LoginKey hash;
        qint64 day = 0;
    };
    // Sources oldest first.
    struct Account
    {
        qint64 itemId = 0;
        QByteArray salt;
        QList<Source> sources;
    };

    static qint64 today();
    static LoginKey hashOf(const Account &account, const QByteArray &sourceKey);
    static QByteArray blobOf(const LoginKey &key, const Account &account);
    static bool readBlob(const QByteArray &blob, LoginKey *key, Account *account);
    void load();
    void keep(const LoginKey &key, const Account &account);
    void dropExpired(Account *account) const;
    void makeRoomForAnAccount();
    void store(const LoginKey &key, Account *account);
    void deleteItem(qint64 itemId);
    void logForgetting();

    LoginThrottleLimits m_limits;
    engine::LocalDataItemEngine *m_items;
    QHash<LoginKey, Account> m_accounts;
    qint64 m_forgottenSources = 0;
    qint64 m_forgottenAccounts = 0;
    LogLineBudget m_forgetLogBudget;
};

} // namespace halvex_server_core
