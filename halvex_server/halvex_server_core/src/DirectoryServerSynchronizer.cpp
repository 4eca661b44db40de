/*
 * A run flows through the slots in order: restart drops any session and hashing, reads the
 * options, opens an admin session and arms the interval timer. The session's Bound state starts
 * the search, and the search's end drops the session and collects the entries by lower-cased name.
 * hashNewUsersPasswords then hashes the new users' passwords on the thread pool, and when that
 * finishes the users are synced and the absent ones suspended. The hashing members must stay
 * index-aligned with the worker's result.
 */
#include "DirectoryServerSynchronizer.h"

#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "FreedMemoryTrim.h"
#include "HalvexServer.h"
#include "ThreadPoolWork.h"

#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "storage/StorageFailureGuard.h"
#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QDebug>

#include <algorithm>

namespace halvex_server_core {

using persistent_data_entities::DirectoryServerOptions;
using persistent_data_entities::ServerPropertyType;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserStatus;

namespace {

// Passed to the directory as the search's time limit, in seconds.
constexpr int kSearchTimeLimitSeconds = 30;
// 16 random bytes give a 32-character hex text, which is hashed at once and then forgotten.
constexpr int kUnknownPasswordBytes = 16;

QString unknownPasswordSha1()
{
    // Only the hash leaves this function, so the text itself is never kept anywhere.
    return User::passwordHashFromPassword(
        QString::fromLatin1(RandomUtil::randomBytes(kUnknownPasswordBytes).toHex()));
}

} // namespace

DirectoryServerSynchronizer::DirectoryServerSynchronizer(engine::Engine *engine,
                                                         HalvexServer *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_timer(new GreenTimer(this))
{
    connect(engine, &engine::Engine::engineEvent, this,
            &DirectoryServerSynchronizer::onEngineEvent);
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::restart);
    // Zero delay puts the first run after the constructor returns, once the event loop turns.
    auto *firstRun = new GreenTimer(this);
    firstRun->setSingleShot(true);
    connect(firstRun, &GreenTimer::timeout, this, [this, firstRun] {
        restart();
        // The one-shot timer deletes itself after its single run; later runs come from m_timer.
        firstRun->deleteLater();
    });
    firstRun->startWithInterval(0);
}

void DirectoryServerSynchronizer::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    // Only a change of the directory options restarts; every other property change is ignored.
    if (changed.serverProperty().type() == ServerPropertyType::DirectoryServerOptions)
        restart();
}

void DirectoryServerSynchronizer::restart()
{
    // Stopping first means options that disable syncing leave no tick pending, so runs stay off
    // until the options change again.
    m_timer->stop();
    dropSession();
    dropHashing();
    const DirectoryServerOptions options
        = m_engine->serverPropertyEngine()->directoryServerOptions();
    if (!options.isDirectoryServerEnabled() || !options.isUserSyncEnabled())
        return;
    m_session
        = new DirectoryServerSession(m_engine, options.adminDn(), options.adminPassword(), this);
    connect(m_session->ldapClient(), &LdapClient::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerAdminSessionStateChanged);
    // The timer starts with the run, so the next run begins one interval after this one began,
    // finished or not. For example, 5000 ms is raised to 30000 ms.
    m_timer->startWithInterval(std::clamp(options.userSyncIntervalInMillis(),
                                          kMinSyncIntervalMillis, kMaxSyncIntervalMillis));
}

// A run under way is abandoned without any result. What its search held
// is freed with the session, in large blocks: the trim then gives them back.
void DirectoryServerSynchronizer::dropSession()
{
    if (!m_session)
        return;
    // Cutting every connection from the client to this object keeps late signals from a dropped
    // run out of the slots.
    m_session->ldapClient()->disconnect(this);
    // deleteLater, because this may run inside one of the client's own signals.
    m_session->deleteLater();
    m_session.clear();
    tcp_connection::FreedMemoryTrim::request();
}

void DirectoryServerSynchronizer::onDirectoryServerAdminSessionStateChanged()
{
    // A signal can still arrive after the session was dropped.
    if (!m_session)
        return;
    LdapClient *client = m_session->ldapClient();
    switch (client->state()) {
    case LdapClient::Connected:
        // Still waiting for the session's bind to report.
        return;
    case LdapClient::Disconnected:
    case LdapClient::BindFailed:
    case LdapClient::Error:
        // Any failure ends the run with nothing written; the armed timer tries again at its next
        // tick.
        dropSession();
        return;
    case LdapClient::Bound:
        break;
    }
    const DirectoryServerOptions options
        = m_engine->serverPropertyEngine()->directoryServerOptions();
    // Reads the whole subtree under the base DN, following aliases, for entries that have the
    // user-name attribute, asking only for the attributes the user sync maps.
    LdapSearchResults *results = client->search(LdapSearchParameters(
        options.baseDnForUserAuth(), LdapSearchScope::WholeSubtree, LdapDerefAliases::DerefAlways,
        0, kSearchTimeLimitSeconds, false,
        QSharedPointer<LdapSearchPresentFilter>::create(options.attrNameForUserAuth()),
        DirectoryServerUserSynchronizerUtil::ldapAttributeNamesToRead(m_engine)));
    connect(results, &LdapSearchResults::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerUsersSearchResultsStateChanged);
}

void DirectoryServerSynchronizer::onDirectoryServerUsersSearchResultsStateChanged()
{
    // qobject_cast gives null when the sender is not a search result.
    const auto *results = qobject_cast<LdapSearchResults *>(sender());
    // A dropped run's search may still report before its session is gone.
    if (!results || !m_session || results->client() != m_session->ldapClient())
        return;
    // The results are the session's grandchildren and go with it; what is
    // read below is read before control returns to the event loop.
    dropSession();
    // A failed or unfinished search writes nothing, so no user is suspended because of a partial
    // answer.
    if (results->state() != LdapSearchResults::Finished
        || results->result().code() != LdapResultCode::Success) {
        qDebug() << "Directory Server search failure";
        return;
    }
    hashNewUsersPasswords(collectDirectoryUsers(*results));
}

DirectoryServerSynchronizer::DirectoryUsers
DirectoryServerSynchronizer::collectDirectoryUsers(const LdapSearchResults &results) const
{
    const QString userNameAttribute
        = m_engine->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth();
    DirectoryUsers users;
    for (const LdapEntry &entry : results.entries()) {
        if (!DirectoryServerSession::isUserEntry(entry))
            continue;
        // The first value of the user-name attribute, lower-cased: "JSmith" becomes "jsmith". An
        // entry without it gives an empty name and is skipped.
        const QString userName
            = QString::fromUtf8(entry.attribute(userNameAttribute).values().value(0)).toLower();
        if (userName.isEmpty())
            continue;
        // "JSmith" and "jsmith" both become "jsmith"; the later entry is dropped.
        if (users.contains(userName)) {
            qWarning().noquote()
                << "Found duplicate userName records when synchronizing Directory Users, "
                   " probably you have two or more Directory Users with different letters case, "
                   " Halvex lower-cases all User names, duplicate userName : "
                    + userName;
            continue;
        }
        users.insert(userName, entry);
    }
    return users;
}

// Directory users sign in through the directory: a new one gets a password
// nobody knows, a known one keeps his.
void DirectoryServerSynchronizer::hashNewUsersPasswords(const DirectoryUsers &users)
{
    // An earlier hashing still under way is abandoned, so its result can never be applied.
    dropHashing();
    engine::UserEngine *userEngine = m_engine->userEngine();
    m_hashedUsers = users;
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        // Users that exist already are not given a new password here.
        if (!userEngine->findUserByUserName(it.key()).isNull())
            continue;
        m_newUserNames.append(it.key());
        // Names and SHA-1 forms are appended together, so index i pairs them.
        m_newUserSha1s.append(unknownPasswordSha1());
    }
    m_passwordHashing = new QFutureWatcher<QStringList>(this);
    connect(m_passwordHashing, &QFutureWatcherBase::finished, this,
            &DirectoryServerSynchronizer::onNewUsersPasswordsHashed);
    // The lambda captures a copy of the list, so the worker never touches the members this object
    // keeps changing.
    startOnThreadPool(m_passwordHashing,
                      [sha1s = m_newUserSha1s] { return UserPassword::storedFormsOfSha1(sha1s); });
}

void DirectoryServerSynchronizer::dropHashing()
{
    if (m_passwordHashing) {
        m_passwordHashing->disconnect(this);
        m_passwordHashing->deleteLater();
        m_passwordHashing = nullptr;
    }
    m_hashedUsers.clear();
    m_newUserNames.clear();
    m_newUserSha1s.clear();
}

void DirectoryServerSynchronizer::onNewUsersPasswordsHashed()
{
    // Read before dropHashing deletes the watcher.
    const QStringList storedForms = m_passwordHashing->result();
    QHash<QString, NewUserPassword> newUserPasswords;
    // The i-th stored form is paired with the i-th name and SHA-1 form.
    for (qsizetype i = 0; i < m_newUserNames.size(); ++i)
        newUserPasswords.insert(m_newUserNames.at(i), {m_newUserSha1s.at(i), storedForms.at(i)});
    // Copied because dropHashing clears m_hashedUsers next.
    const DirectoryUsers users = m_hashedUsers;
    dropHashing();
    // Users are synced before absent ones are suspended; a storage failure stops both.
    storage::runUnlessStorageFails("synchronizing the directory users", [&] {
        syncUsers(users, newUserPasswords);
        suspendAbsentUsers(users);
    });
    // The entries go with users, now.
    tcp_connection::FreedMemoryTrim::request();
}

// A user made meanwhile keeps his password; one deleted meanwhile gets his
// password made here.
void DirectoryServerSynchronizer::syncUsers(const DirectoryUsers &users,
                                            const QHash<QString, NewUserPassword> &newUserPasswords)
{
    engine::UserEngine *userEngine = m_engine->userEngine();
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        NewUserPassword password;
        // An existing user keeps the default, empty SHA-1, which makes the util keep the stored
        // hash. A name missing from the map gets a fresh SHA-1 with an empty stored form, which
        // the util hashes on this thread.
        if (userEngine->findUserByUserName(it.key()).isNull())
            password = newUserPasswords.value(it.key(), {unknownPasswordSha1(), {}});
        // A name that fails validation is skipped by sync() with a warning; the loop goes on.
        DirectoryServerUserSynchronizerUtil(m_engine, it.key(), password.sha1,
                                            it.value().attributes(), password.storedForm)
            .sync();
    }
}

void DirectoryServerSynchronizer::suspendAbsentUsers(const DirectoryUsers &users)
{
    engine::UserEngine *userEngine = m_engine->userEngine();
    for (const User &user : userEngine->allUsers()) {
        // Local users, names still present in the directory and users already suspended are all
        // left untouched, so a repeated run writes nothing for them.
        if (!user.properties().isUserFromDirectoryServer() || users.contains(user.userName())
            || user.status() == UserStatus::Suspended)
            continue;
        qInfo().noquote() << "Suspending User due to not being in Directory Server, userName: "
                + user.userName();
        // Only the status and the modification time change.
        userEngine->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                    UserStatus::Suspended, user.isAdmin(), user.properties(),
                                    user.createdUtcMillis(), Clock::current().utcMillis()));
    }
}

} // namespace halvex_server_core

#include "moc_DirectoryServerSynchronizer.cpp"
