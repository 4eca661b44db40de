#pragma once

#include "LdapEntry.h"

#include <QFutureWatcher>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

class GreenTimer;
class LdapSearchResults;

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace halvex_server_core {

class DirectoryServerSession;
class HalvexServer;

// Copies the directory's users into local users while the stored directory
// options enable both the directory and synchronisation: a run on the first
// timer tick, on every change of the options (dropping a run under way) and
// then every userSyncIntervalInMillis (at least 30 s, at most 2^31 - 1 ms)
// from the start of the previous run. A run binds as the configured
// administrator, reads every entry with the user-name attribute, creates or
// refreshes one local user per entry and suspends the directory users no
// longer found, but only after a search the directory reports as complete.
// The new users' passwords (slow hashes, one per new user) are made on the
// thread pool before the run writes anything; a storage failure while
// writing ends the run, logged, and the next run tries again.
class DirectoryServerSynchronizer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMinSyncIntervalMillis = 30000;
    static constexpr qint64 kMaxSyncIntervalMillis = 2147483647;

    DirectoryServerSynchronizer(engine::Engine *engine, HalvexServer *parent);

private:
    void onEngineEvent(const engine::EngineEvent &event);
    void restart();
    void dropSession();
    void onDirectoryServerAdminSessionStateChanged();
    void onDirectoryServerUsersSearchResultsStateChanged();
    // User name (lower case) -> the entry, still in the compact form the
    // search holds it in; the first entry of a name wins.
    using DirectoryUsers = QMap<QString, LdapEntry>;
    DirectoryUsers collectDirectoryUsers(const LdapSearchResults &results) const;
    void hashNewUsersPasswords(const DirectoryUsers &users);
    void dropHashing();
    void onNewUsersPasswordsHashed();
    // A new user's password: its SHA-1 form and the text to store for it.
    struct NewUserPassword
    {
        QString sha1;
        QString storedForm;
    };
    void syncUsers(const DirectoryUsers &users,
                   const QHash<QString, NewUserPassword> &newUserPasswords);
    void suspendAbsentUsers(const DirectoryUsers &users);

    engine::Engine *m_engine;
    QPointer<DirectoryServerSession> m_session;
    GreenTimer *m_timer;
    // A finished search waiting for its new users' passwords: the users,
    // the names that were new and the SHA-1 forms given to them, in order.
    QFutureWatcher<QStringList> *m_passwordHashing = nullptr;
    DirectoryUsers m_hashedUsers;
    QStringList m_newUserNames;
    QStringList m_newUserSha1s;
};

} // namespace halvex_server_core
