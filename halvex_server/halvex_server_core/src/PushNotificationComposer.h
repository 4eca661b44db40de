#pragma once

#include <QList>

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// Turns one nudge into the nudge pushes of the devices concerned and hands
// them to the server's push sender. Made for one nudge and dropped after it.
class PushNotificationComposer
{
public:
    // The server must have an engine; without a push sender nothing is sent.
    explicit PushNotificationComposer(HalvexServer *server);

    // One push per session of a nudged user who is a member of the room and
    // whose device gave a client device token; other sessions get none.
    void sendNudge(qint64 roomId, qint64 senderUserId, const QList<qint64> &targetUserIds);
    // The push of that session, on its client device token (on iOS too: a
    // nudge is an alert, not a VoIP push).
    void sendNudgeToSession(qint64 roomId, qint64 senderUserId, const UserSession *session);

private:
    HalvexServer *m_server;
};

} // namespace halvex_server_core
