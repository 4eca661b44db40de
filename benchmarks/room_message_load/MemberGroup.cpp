#include "MemberGroup.h"

#include "LoadServer.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/PingRequest.h"
#include "messages/presence/PresenceStatusesRequest.h"
#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/rooms/RoomsByRoomIdsResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "serialization/DataFrame.h"
#include "text_messages/TextMessageProperties.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtEndian>

#include <chrono>

using namespace client_server_protocol;

namespace {

constexpr char postPrefix[] = "load ";
// The posted text as an event frame's JSON holds it.
const QLatin1String postedTextInFrame("\"load ");
// Clients ping while idle; the server closes a connection silent for longer
// than half a minute.
constexpr int pingIntervalMs = 10000;
// Connections started at once per group: thousands of connects at once
// overflow the server's listen backlog, and the dropped ones come back only
// after the kernel's retry back-off, which would measure the back-off.
constexpr int maxLoginsInFlight = 32;
constexpr qint64 clientReadChunkSize = 64 * 1024;

} // namespace

qint64 steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

namespace {

QByteArray framed(const NetworkMessage &message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

// The type of a framed message, read without decoding it: the answers to a
// large room's fetch and the presence events of a login burst would cost the
// load program more to decode than the server to send.
NetworkMessageType peekedType(const QByteArray &payload)
{
    const auto rawAt = [&payload](qsizetype offset) {
        return payload.size() < offset + 2 ? quint16(0)
                                           : qFromLittleEndian<quint16>(payload.constData() + offset);
    };
    const quint16 first = rawAt(0);
    const quint16 value
            = first == quint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark) ? rawAt(2)
                                                                                              : first;
    return NetworkMessageType::fromInt16Value(qint16(value));
}

// The post's time from the event's text, "load " and its digits as the
// frame holds them (strings travel as UTF-8), without decoding the message:
// a thousand members decoding every event would cost the load program more
// than the server spends sending it. -1 when the text is not there, as in a
// compressed frame.
qint64 postedNanosIn(const QByteArray &payload)
{
    const qsizetype at = payload.indexOf(QByteArrayView(postPrefix));
    if (at < 0)
        return -1;
    qint64 nanos = 0;
    qsizetype end = at + qsizetype(sizeof(postPrefix)) - 1;
    const qsizetype digitsStart = end;
    for (; end < payload.size() && payload.at(end) >= '0' && payload.at(end) <= '9'; ++end)
        nanos = nanos * 10 + (payload.at(end) - '0');
    return end > digitsStart ? nanos : -1;
}

QSslConfiguration unverified()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace

// A member has the binary connection when it posts or learns of events
// through it, the WebSocket when it follows events there.
struct MemberGroup::Member
{
    int number = 0;
    std::unique_ptr<QSslSocket> socket;
    QByteArray inBuffer;
    bool isLoggedIn = false;
    // Logged in, refused or disconnected before.
    bool isLoginEnded = false;
    std::unique_ptr<QWebSocket> events;
    bool isFollowing = false;
    bool isReady = false;
};

MemberGroup::MemberGroup(quint16 port, qint64 roomId, const QList<int> &memberNumbers,
                         int posterCount, EventTransport transport)
    : m_port(port)
    , m_roomId(roomId)
    , m_memberNumbers(memberNumbers)
    , m_posterCount(posterCount)
    , m_transport(transport)
{
}

// Closing sockets that go with the group is no news.
MemberGroup::~MemberGroup()
{
    for (const auto &member : m_members) {
        if (member->events)
            member->events->disconnect(this);
    }
}

void MemberGroup::connectAndLogIn()
{
    m_postTimer = new QTimer(this);
    m_postTimer->setTimerType(Qt::PreciseTimer);
    m_postTimer->setInterval(2);
    connect(m_postTimer, &QTimer::timeout, this, &MemberGroup::onPostTick);
    auto *pingTimer = new QTimer(this);
    connect(pingTimer, &QTimer::timeout, this, [this] {
        for (const auto &member : m_members) {
            if (member->socket)
                member->socket->write(framed(PingRequest(3, 0, 0)));
        }
    });
    pingTimer->start(pingIntervalMs);
    m_network = new QNetworkAccessManager(this);
    for (int number : std::as_const(m_memberNumbers)) {
        auto member = std::make_unique<Member>();
        member->number = number;
        const bool isPoster = int(m_members.size()) < m_posterCount;
        if (isPoster || m_transport == EventTransport::Binary)
            m_binaryQueue.append(member.get());
        if (m_transport == EventTransport::WebSocket)
            logInOverWebApi(member.get());
        m_members.push_back(std::move(member));
    }
    connectMoreBinary();
}

void MemberGroup::connectMoreBinary()
{
    while (m_loginsInFlight < maxLoginsInFlight && !m_binaryQueue.isEmpty()) {
        ++m_loginsInFlight;
        connectBinary(m_binaryQueue.takeFirst());
    }
}

void MemberGroup::onBinaryLoginEnded(Member *member)
{
    if (member->isLoginEnded)
        return;
    member->isLoginEnded = true;
    if (!member->isLoggedIn)
        ++m_failedCount;
    --m_loginsInFlight;
    connectMoreBinary();
}

void MemberGroup::connectBinary(Member *member)
{
    member->socket = std::make_unique<QSslSocket>();
    QSslSocket *socket = member->socket.get();
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Bytes behind a busy member are taken a bounded chunk at a time:
    // whole, they pass through a TLS input buffer that is grown, zeroed and
    // copied again for every larger backlog, which costs the load program
    // more than the decryption.
    socket->setReadBufferSize(clientReadChunkSize);
    connect(socket, &QSslSocket::readyRead, this, [this, member] { onReadyRead(member); });
    connect(socket, &QSslSocket::disconnected, this, [this, member] { onBinaryLoginEnded(member); });
    connect(socket, &QSslSocket::errorOccurred, this, [this, member, socket] {
        qWarning("The connection of member%d failed: %s", member->number,
                 qPrintable(socket->errorString()));
        onBinaryLoginEnded(member);
    });
    connect(socket, &QSslSocket::encrypted, this, [socket, number = member->number] {
        socket->write(framed(HandshakeRequest(1, 21, HostPort("127.0.0.1", 0),
                                              {NetworkMessageType::NetworkMessageWithCompressedArgsDataMark})));
        socket->write(framed(LoginRequest(2, QStringLiteral("member%1").arg(number),
                                          QString::fromLatin1(loadMemberPassword),
                                          persistent_data_entities::ClientType::Windows, QString(), true)));
    });
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
}

void MemberGroup::logInOverWebApi(Member *member)
{
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(m_port)));
    request.setSslConfiguration(unverified());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject credentials{{QStringLiteral("userName"), QStringLiteral("member%1").arg(member->number)},
                                  {QStringLiteral("password"), QString::fromLatin1(loadMemberPassword)}};
    QNetworkReply *reply = m_network->post(request, QJsonDocument(credentials).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, reply, member] {
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString sessionId = answer.value(QLatin1String("userSessionId")).toString();
        if (sessionId.isEmpty()) {
            qWarning("The Web API login of member%d failed: %s", member->number,
                     qPrintable(reply->errorString()));
            return;
        }
        followEvents(member, sessionId.toLatin1());
    });
}

void MemberGroup::followEvents(Member *member, const QByteArray &userSessionIdHex)
{
    member->events = std::make_unique<QWebSocket>();
    QWebSocket *events = member->events.get();
    events->setSslConfiguration(unverified());
    connect(events, &QWebSocket::connected, this, [this, member] {
        member->isFollowing = true;
        onMemberReady(member);
    });
    connect(events, &QWebSocket::textMessageReceived, this, &MemberGroup::onEventFrame);
    connect(events, &QWebSocket::disconnected, this, [events, number = member->number] {
        qWarning("The events of member%d ended: %d %s", number, int(events->closeCode()),
                 qPrintable(events->closeReason()));
    });
    QNetworkRequest upgrade(QUrl(QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(m_port)));
    upgrade.setRawHeader("Cookie", "HalvexUserSessionId=" + userSessionIdHex);
    events->open(upgrade);
}

void MemberGroup::onMemberReady(Member *member)
{
    const bool needsBinary = member->socket != nullptr;
    const bool needsEvents = m_transport == EventTransport::WebSocket;
    if (member->isReady || (needsBinary && !member->isLoggedIn) || (needsEvents && !member->isFollowing))
        return;
    member->isReady = true;
    ++m_readyCount;
}

void MemberGroup::onReadyRead(Member *member)
{
    member->inBuffer.append(member->socket->readAll());
    for (DataFrame frame = DataFrame::readFrom(&member->inBuffer, DataFrame::defaultMaxDataLength);
         !frame.isNull();
         frame = DataFrame::readFrom(&member->inBuffer, DataFrame::defaultMaxDataLength))
        onFrame(member, frame.data());
}

void MemberGroup::onFrame(Member *member, const QByteArray &payload)
{
    const NetworkMessageType type = peekedType(payload);
    const bool isWanted = type == NetworkMessageType::LoginResponse
            || type == NetworkMessageType::RoomsByRoomIdsResponse
            || type == NetworkMessageType::PresenceStatusesResponse
            || (type == NetworkMessageType::TextMessageCreatedEvent && m_transport == EventTransport::Binary);
    if (!isWanted)
        return;
    if (type == NetworkMessageType::TextMessageCreatedEvent) {
        if (const qint64 postedNanos = postedNanosIn(payload); postedNanos >= 0) {
            deliver(postedNanos);
            return;
        }
    }
    if (type == NetworkMessageType::PresenceStatusesResponse) {
        ++m_presenceAnsweredCount;
        return;
    }
    if (type == NetworkMessageType::RoomsByRoomIdsResponse) {
        ++m_roomFetchedCount;
        // One answer of the group is read whole, to show that it lists the room's members.
        if (m_fetchedMemberCount >= 0)
            return;
    }
    const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
    if (!message)
        return;
    if (type == NetworkMessageType::LoginResponse) {
        const auto &login = static_cast<const LoginResponse &>(*message);
        if (login.status() == LoginResponseStatus::Success && !member->isLoggedIn) {
            member->isLoggedIn = true;
            onMemberReady(member);
        }
        onBinaryLoginEnded(member);
    } else if (type == NetworkMessageType::RoomsByRoomIdsResponse) {
        m_fetchedMemberCount
                = int(static_cast<const RoomsByRoomIdsResponse &>(*message).userToRoomRelations().size());
    } else {
        const QString &text = static_cast<const TextMessageCreatedEvent &>(*message).textMessage().text();
        if (text.startsWith(QLatin1String(postPrefix)))
            deliver(text.mid(int(sizeof(postPrefix)) - 1).toLongLong());
    }
}

void MemberGroup::fetchRoom(bool askPresence)
{
    m_roomFetchedCount = 0;
    m_presenceAnsweredCount = 0;
    m_fetchedMemberCount = -1;
    for (const auto &member : m_members) {
        if (!member->socket)
            continue;
        member->socket->write(framed(RoomsByRoomIdsRequest(++m_nextRequestId, {m_roomId})));
        if (askPresence)
            member->socket->write(framed(PresenceStatusesRequest(++m_nextRequestId, QList<qint64>())));
    }
}

// Only the posted times are wanted of the frame: read where the JSON holds
// them rather than parsed whole, which would cost the load program more than
// the server. A frame may carry several messages.
void MemberGroup::onEventFrame(const QString &frame)
{
    for (qsizetype at = frame.indexOf(postedTextInFrame); at >= 0;
         at = frame.indexOf(postedTextInFrame, at)) {
        at += postedTextInFrame.size();
        qsizetype end = at;
        while (end < frame.size() && frame.at(end).isDigit())
            ++end;
        deliver(QStringView(frame).mid(at, end - at).toLongLong());
    }
}

void MemberGroup::deliver(qint64 postedNanos)
{
    const qint64 now = steadyNanos();
    ++m_results.deliveries;
    m_results.lastDeliveryNanos = now;
    m_results.delaysMicros.push_back((now - postedNanos) / 1000);
}

void MemberGroup::post(double postsPerSecond, int durationMs)
{
    m_postsPerSecond = postsPerSecond;
    m_postsSent = 0;
    m_postStartNanos = steadyNanos();
    m_postEndNanos = m_postStartNanos + qint64(durationMs) * 1000000;
    if (m_posterCount > 0 && postsPerSecond > 0)
        m_postTimer->start();
}

bool MemberGroup::isPosting() const
{
    return m_postTimer->isActive();
}

// Posts what is due by now, so that the rate holds whatever the timer's jitter.
void MemberGroup::onPostTick()
{
    const qint64 now = steadyNanos();
    const qint64 until = qMin(now, m_postEndNanos);
    const qint64 due = qint64(double(until - m_postStartNanos) / 1e9 * m_postsPerSecond);
    for (; m_postsSent < due; ++m_postsSent) {
        Member &poster = *m_members[size_t(m_postsSent % m_posterCount)];
        poster.socket->write(framed(CreateTextMessageRequest(
                ++m_nextRequestId, m_roomId, 0, persistent_data_entities::TextMessageType::Regular,
                persistent_data_entities::TextMarkupType::TextPlain,
                QLatin1String(postPrefix) + QString::number(steadyNanos()),
                persistent_data_entities::TextMessageProperties().toByteArray())));
        ++m_results.posts;
    }
    if (now >= m_postEndNanos)
        m_postTimer->stop();
}

MemberGroup::Results MemberGroup::takeResults()
{
    Results results = std::move(m_results);
    m_results = Results();
    return results;
}

#include "moc_MemberGroup.cpp"
