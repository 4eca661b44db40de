#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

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
        // Microseconds from the post to the member's event.
        std::vector<qint64> delaysMicros;
    };

    // Members are numbered from 1; the first posterCount of this group post.
    MemberGroup(quint16 port, qint64 roomId, const QList<int> &memberNumbers, int posterCount,
                EventTransport transport);
    ~MemberGroup() override;

    // Each of these runs on the group's thread.
    void connectAndLogIn();
    // Members logged in on every connection they need and following events.
    int readyCount() const { return m_readyCount; }
    int posterCount() const { return m_posterCount; }
    qint64 deliveryCount() const { return m_results.deliveries; }
    // Posts at the given rate (for the whole group) for the duration.
    void post(double postsPerSecond, int durationMs);
    bool isPosting() const;
    // Takes the results gathered since the last call.
    MemberGroup::Results takeResults();

private:
    struct Member;

    void connectBinary(Member *member);
    void logInOverWebApi(Member *member);
    void followEvents(Member *member, const QByteArray &userSessionIdHex);
    void onReadyRead(Member *member);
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
    QTimer *m_postTimer = nullptr;
    qint64 m_postStartNanos = 0;
    qint64 m_postEndNanos = 0;
    double m_postsPerSecond = 0;
    qint64 m_postsSent = 0;
    int m_nextRequestId = 1000;
    Results m_results;
};
