#include "DirectoryServerSynchronizer.h"

#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "HalvexServer.h"

#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"

#include <QDebug>

#include <algorithm>

namespace halvex_server_core {

using persistent_data_entities::DirectoryServerOptions;
using persistent_data_entities::ServerPropertyType;
using persistent_data_entities::User;
using persistent_data_entities::UserStatus;

namespace {

constexpr int kSearchTimeLimitSeconds = 30;
constexpr int kUnknownPasswordBytes = 16;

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
    auto *firstRun = new GreenTimer(this);
    firstRun->setSingleShot(true);
    connect(firstRun, &GreenTimer::timeout, this, [this, firstRun] {
        restart();
        firstRun->deleteLater();
    });
    firstRun->startWithInterval(0);
}

void DirectoryServerSynchronizer::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    if (changed.serverProperty().type() == ServerPropertyType::DirectoryServerOptions)
        restart();
}

void DirectoryServerSynchronizer::restart()
{
    m_timer->stop();
    dropSession();
    const DirectoryServerOptions options
        = m_engine->serverPropertyEngine()->directoryServerOptions();
    if (!options.isDirectoryServerEnabled() || !options.isUserSyncEnabled())
        return;
    m_session
        = new DirectoryServerSession(m_engine, options.adminDn(), options.adminPassword(), this);
    connect(m_session->ldapClient(), &LdapClient::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerAdminSessionStateChanged);
    m_timer->startWithInterval(std::clamp(options.userSyncIntervalInMillis(),
                                          kMinSyncIntervalMillis, kMaxSyncIntervalMillis));
}

// A run under way is abandoned without any result.
void DirectoryServerSynchronizer::dropSession()
{
    if (!m_session)
        return;
    m_session->ldapClient()->disconnect(this);
    m_session->deleteLater();
    m_session.clear();
}

void DirectoryServerSynchronizer::onDirectoryServerAdminSessionStateChanged()
{
    if (!m_session)
        return;
    LdapClient *client = m_session->ldapClient();
    switch (client->state()) {
    case LdapClient::Connected:
        return;
    case LdapClient::Disconnected:
    case LdapClient::BindFailed:
    case LdapClient::Error:
        dropSession();
        return;
    case LdapClient::Bound:
        break;
    }
    const DirectoryServerOptions options
        = m_engine->serverPropertyEngine()->directoryServerOptions();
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
    const auto *results = qobject_cast<LdapSearchResults *>(sender());
    // A dropped run's search may still report before its session is gone.
    if (!results || !m_session || results->client() != m_session->ldapClient())
        return;
    // The results are the session's grandchildren and go with it; what is
    // read below is read before control returns to the event loop.
    dropSession();
    if (results->state() != LdapSearchResults::Finished
        || results->result().code() != LdapResultCode::Success) {
        qDebug() << "Directory Server search failure";
        return;
    }
    const DirectoryUsers users = collectDirectoryUsers(*results);
    syncUsers(users);
    suspendAbsentUsers(users);
}

DirectoryServerSynchronizer::DirectoryUsers
DirectoryServerSynchronizer::collectDirectoryUsers(const LdapSearchResults &results) const
{
    const QString userNameAttribute
        = m_engine->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth();
    DirectoryUsers users;
    for (const LdapEntry &entry : results.entries()) {
        const QString userName
            = QString::fromUtf8(entry.attribute(userNameAttribute).values().value(0)).toLower();
        if (userName.isEmpty())
            continue;
        if (users.contains(userName)) {
            qWarning().noquote()
                << "Found duplicate userName records when synchronizing Directory Users, "
                   " probably you have two or more Directory Users with different letters case, "
                   " Halvex lower-cases all User names, duplicate userName : "
                    + userName;
            continue;
        }
        users.insert(userName, entry.attributes());
    }
    return users;
}

void DirectoryServerSynchronizer::syncUsers(const DirectoryUsers &users)
{
    engine::UserEngine *userEngine = m_engine->userEngine();
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        const User user = userEngine->findUserByUserName(it.key());
        // Directory users sign in through the directory: a new one gets a
        // password nobody knows, a known one keeps his.
        const QString passwordSha1 = user.isNull()
            ? User::passwordHashFromPassword(
                QString::fromLatin1(RandomUtil::randomBytes(kUnknownPasswordBytes).toHex()))
            : QString();
        DirectoryServerUserSynchronizerUtil(m_engine, it.key(), passwordSha1, it.value()).sync();
    }
}

void DirectoryServerSynchronizer::suspendAbsentUsers(const DirectoryUsers &users)
{
    engine::UserEngine *userEngine = m_engine->userEngine();
    for (const User &user : userEngine->allUsers()) {
        if (!user.properties().isUserFromDirectoryServer() || users.contains(user.userName())
            || user.status() == UserStatus::Suspended)
            continue;
        qInfo().noquote() << "Suspending User due to not being in Directory Server, userName: "
                + user.userName();
        userEngine->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                    UserStatus::Suspended, user.isAdmin(), user.properties(),
                                    user.createdUtcMillis(), Clock::current().utcMillis()));
    }
}

} // namespace halvex_server_core
