/*
 * Computes a session's inactivity timeout from the server settings. When there is one, it runs a
 * single-shot timer, parented to the session, that ends the session when it fires. Each touch
 * records the client's last access time and restarts that timer.
 */
#include "UserSessionExpirer.h"

#include "HalvexServer.h"
#include "UserSession.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QDebug>

namespace halvex_server_core {

using persistent_data_entities::ClientType;

namespace {

qint64 secondsToMillis(int seconds)
{
    // A setting of 0 or below becomes -1, the no-expiry mark. For example, 30 seconds gives 30000,
    // multiplied in 64 bits so large settings cannot overflow int.
    return seconds > 0 ? qint64(seconds) * 1000 : -1;
}

} // namespace

qint64 UserSessionExpirer::userSessionTimeoutInMillis(ClientType clientType,
                                                      const HalvexServerSettings &settings)
{
    if (clientType == ClientType::Web)
        return secondsToMillis(settings.webApiSessionTimeoutInSec());
    if (clientType.isMobile())
        return secondsToMillis(settings.mobileSessionTimeoutInSec());
    return -1;
}

UserSessionExpirer::UserSessionExpirer(UserSession *session)
    : m_lastAccessedByClientUtcMillis(Clock::current().utcMillis())
{
    const qint64 timeout
            = userSessionTimeoutInMillis(session->clientType(), session->server()->settings());
    if (timeout == -1)
        return;
    m_expireTimer = new GreenTimer(session);
    // The session is the context object, so the connection goes when the session is destroyed.
    // expire is static and takes the session, since the expirer is no QObject.
    QObject::connect(m_expireTimer, &GreenTimer::timeout, session, [session] { expire(session); });
    m_expireTimer->setSingleShot(true);
    m_expireTimer->startWithInterval(timeout);
}

void UserSessionExpirer::touch()
{
    m_lastAccessedByClientUtcMillis = Clock::current().utcMillis();
    // Sessions without expiry have no timer and only record the time.
    if (m_expireTimer)
        m_expireTimer->start();
}

void UserSessionExpirer::expire(UserSession *session)
{
    qDebug() << "The" << session->clientType().name()
             << "client UserSession will be deleted because it has expired by timeout.";
    session->end();
}

} // namespace halvex_server_core
