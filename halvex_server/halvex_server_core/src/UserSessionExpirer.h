#pragma once

#include "enumerations/ClientType.h"

#include <QObject>

class GreenTimer;

namespace halvex_server_core {

class HalvexServerSettings;
class UserSession;

// A session's inactivity clock: Web and phone sessions are deleted after
// their configured time without a request; other sessions never expire and
// only remember when their client last did something.
class UserSessionExpirer : public QObject
{
    Q_OBJECT

public:
    // Milliseconds in 64 bits, so that long timeouts neither wrap nor fire at
    // once; -1 for client types without expiry and for timeouts that are not
    // positive.
    static qint64 userSessionTimeoutInMillis(persistent_data_entities::ClientType clientType,
                                             const HalvexServerSettings &settings);

    // The parent is the session.
    explicit UserSessionExpirer(UserSession *session);

    // The client did something: the full timeout starts again.
    void touch();
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

private slots:
    void onExpireTimeout();

private:
    UserSession *m_session;
    qint64 m_lastAccessedByClientUtcMillis;
    GreenTimer *m_expireTimer = nullptr;
};

} // namespace halvex_server_core
