#pragma once

#include "intercom/UserIntercomSummary.h"

#include <QObject>

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// Combines the intercom summaries of a user's sessions into the one summary
// other users see, and announces it to the users who share a room with him
// whenever a session's summary changes. A dying session's lists are emptied
// first, so its part leaves the announcement. The summaries live in the
// sessions; the manager keeps nothing.
class IntercomSummaryManager : public QObject
{
    Q_OBJECT

public:
    explicit IntercomSummaryManager(HalvexServer *server);

    // Never null: the lists of all the user's sessions, newest session
    // first, repeats kept; empty lists for a user without sessions.
    persistent_data_entities::UserIntercomSummary userIntercomSummaryOfUser(qint64 userId) const;

private slots:
    void onUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);
    void onUserSessionUserIntercomSummaryChanged(halvex_server_core::UserSession *session);

private:
    HalvexServer *m_server;
};

} // namespace halvex_server_core
