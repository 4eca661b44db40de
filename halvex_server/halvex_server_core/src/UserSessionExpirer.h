#pragma once

#include "enumerations/ClientType.h"

#include <QtGlobal>

class GreenTimer;

namespace halvex_server_core {

class HalvexServerSettings;
class UserSession;

// A session's inactivity clock: Web and phone sessions are deleted after
// their configured time without a request; other sessions never expire and
// only remember when their client last did something. A plain part of the
// session, not an object of its own: every session has one.
class UserSessionExpirer
{
public:
    // Milliseconds in 64 bits, so that long timeouts neither wrap nor fire at
    // once; -1 for client types without expiry and for timeouts that are not
    // positive.
    static qint64 userSessionTimeoutInMillis(persistent_data_entities::ClientType clientType,
                                             const HalvexServerSettings &settings);

    // The session's client type and server must be set already. Only a
    // session that expires gets a timer, a child of the session that ends it.
    explicit UserSessionExpirer(UserSession *session);
    UserSessionExpirer(const UserSessionExpirer &) = delete;
    UserSessionExpirer &operator=(const UserSessionExpirer &) = delete;

    // The client did something: the full timeout starts again.
    void touch();
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

private:
    static void expire(UserSession *session);

    qint64 m_lastAccessedByClientUtcMillis;
    GreenTimer *m_expireTimer = nullptr;
};

} // namespace halvex_server_core
