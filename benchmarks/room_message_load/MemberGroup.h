#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QSslSocket;

// The clock the posts carry and the members compare with.
qint64 steadyNanos();
class QTimer;

// How the members learn of the room's new messages: as binary clients, each
// on its TLS connection, or as Web API clients, each logged in over HTTPS
// and following the WebSocket events with its session cookie.
enum class EventTransport { Binary, WebSocket };

// A share of the room's members on a thread of its own: their connections,
// their logins, the posts of the posters among them (always over the binary
// protocol), and the delay from post to event that every member measures.
// Lives on its thread; the main thread talks to it through queued and
// blocking queued calls.
class MemberGroup : public QObject
{
    Q_OBJECT

public:
    struct Results
    {
        qint64 posts = 0;
        qint64 deliveries = 0;
        // Of the steady clock, in nanoseconds; 0 before the first.
        qint64 lastDeliveryNanos = 0;
        // Microseconds from the post to the member's event. In blocks, not
        // one array: a group records millions a run, and doubling an array
        // of them (copying tens of megabytes on the thread that reads the
        // events) stalled every member of the group for up to 150 ms, delays
        // of the load program that showed up as the server's.
        std::deque<qint64> delaysMicros;
    };

    // Members are numbered from 1; the first posterCount of this group post.
    MemberGroup(quint16 port, qint64 roomId, const QList<int> &memberNumbers, int posterCount,
                EventTransport transport);
    ~MemberGroup() override;

    // Each of these runs on the group's thread.
    void connectAndLogIn();
    // Members logged in on every connection they need and following events.
    int readyCount() const { return m_readyCount; }
    // Members whose binary connection ended before their login succeeded.
    int failedCount() const { return m_failedCount; }
    // Every member with a binary connection asks for the room with its
    // members, as a client does when it opens the room; with askPresence
    // also for the presence of every user he may see, as a client does
    // after its login.
    void fetchRoom(bool askPresence);
    // Members answered since fetchRoom, and how many members the first
    // answer of the group listed (-1 before it came).
    int roomFetchedCount() const { return m_roomFetchedCount; }
    int presenceAnsweredCount() const { return m_presenceAnsweredCount; }
    int fetchedMemberCount() const { return m_fetchedMemberCount; }
    int posterCount() const { return m_posterCount; }
    qint64 deliveryCount() const { return m_results.deliveries; }
    // Posts at the given rate (for the whole group) for the duration.
    void post(double postsPerSecond, int durationMs);
    bool isPosting() const;
    // Takes the results gathered since the last call.
    MemberGroup::Results takeResults();

private:
    struct Member;

    // Starts binary connections while fewer than maxLoginsInFlight are under way.
    void connectMoreBinary();
    void connectBinary(Member *member);
    void onBinaryLoginEnded(Member *member);
    void logInOverWebApi(Member *member);
    void followEvents(Member *member, const QByteArray &userSessionIdHex);
    void onReadyRead(Member *member);
    void onFrame(Member *member, const QByteArray &payload);
    void onEventFrame(const QString &frame);
    void onMemberReady(Member *member);
    void deliver(qint64 postedNanos);
    void onPostTick();

    quint16 m_port;
    qint64 m_roomId;
    QList<int> m_memberNumbers;
    int m_posterCount;
    EventTransport m_transport;
    std::vector<std::unique_ptr<Member>> m_members;
    QNetworkAccessManager *m_network = nullptr;
    int m_readyCount = 0;
    // Members whose binary connection is still to be started, next first.
    QList<Member *> m_binaryQueue;
    int m_loginsInFlight = 0;
    int m_failedCount = 0;
    int m_roomFetchedCount = 0;
    int m_presenceAnsweredCount = 0;
    int m_fetchedMemberCount = -1;
    QTimer *m_postTimer = nullptr;
    qint64 m_postStartNanos = 0;
    qint64 m_postEndNanos = 0;
    double m_postsPerSecond = 0;
    qint64 m_postsSent = 0;
    int m_nextRequestId = 1000;
    Results m_results;
};
