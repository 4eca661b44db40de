#include "MemberGroup.h"

#include "LoadServer.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/PingRequest.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"

#include "serialization/DataFrame.h"

#include <QSslSocket>
#include <QTimer>

#include <chrono>

using namespace client_server_protocol;

namespace {

constexpr char postPrefix[] = "load ";
// Clients ping while idle; the server closes a connection silent for longer
// than half a minute.
constexpr int pingIntervalMs = 10000;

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

} // namespace

struct MemberGroup::Member
{
    QSslSocket socket;
    QByteArray inBuffer;
    bool isLoggedIn = false;
};

MemberGroup::MemberGroup(quint16 port, qint64 roomId, const QList<int> &memberNumbers,
                         int posterCount)
    : m_port(port)
    , m_roomId(roomId)
    , m_memberNumbers(memberNumbers)
    , m_posterCount(posterCount)
{
}

MemberGroup::~MemberGroup() = default;

void MemberGroup::connectAndLogIn()
{
    m_postTimer = new QTimer(this);
    m_postTimer->setTimerType(Qt::PreciseTimer);
    m_postTimer->setInterval(2);
    connect(m_postTimer, &QTimer::timeout, this, &MemberGroup::onPostTick);
    auto *pingTimer = new QTimer(this);
    connect(pingTimer, &QTimer::timeout, this, [this] {
        for (const auto &member : m_members)
            member->socket.write(framed(PingRequest(3, 0, 0)));
    });
    pingTimer->start(pingIntervalMs);
    for (int number : std::as_const(m_memberNumbers)) {
        auto member = std::make_unique<Member>();
        Member *raw = member.get();
        raw->socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(&raw->socket, &QSslSocket::readyRead, this, [this, raw] { onReadyRead(raw); });
        connect(&raw->socket, &QSslSocket::encrypted, this, [raw, number] {
            raw->socket.write(framed(HandshakeRequest(1, 21, HostPort("127.0.0.1", 0),
                                                      {NetworkMessageType::NetworkMessageWithCompressedArgsDataMark})));
            raw->socket.write(framed(LoginRequest(2, QStringLiteral("member%1").arg(number),
                                                  QString::fromLatin1(loadMemberPassword),
                                                  persistent_data_entities::ClientType::Windows,
                                                  QString(), true)));
        });
        raw->socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        m_members.push_back(std::move(member));
    }
}

void MemberGroup::onReadyRead(Member *member)
{
    member->inBuffer.append(member->socket.readAll());
    for (DataFrame frame = DataFrame::readFrom(&member->inBuffer, DataFrame::defaultMaxDataLength);
         !frame.isNull();
         frame = DataFrame::readFrom(&member->inBuffer, DataFrame::defaultMaxDataLength)) {
        const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(frame.data());
        if (!message)
            continue;
        if (message->type() == NetworkMessageType::LoginResponse) {
            const auto &login = static_cast<const LoginResponse &>(*message);
            if (login.status() == LoginResponseStatus::Success && !member->isLoggedIn) {
                member->isLoggedIn = true;
                ++m_loggedInCount;
            }
        } else if (message->type() == NetworkMessageType::TextMessageCreatedEvent) {
            const QString &text = static_cast<const TextMessageCreatedEvent &>(*message).textMessage().text();
            if (!text.startsWith(QLatin1String(postPrefix)))
                continue;
            const qint64 postedNanos = text.mid(int(sizeof(postPrefix)) - 1).toLongLong();
            const qint64 now = steadyNanos();
            ++m_results.deliveries;
            m_results.lastDeliveryNanos = now;
            m_results.delaysMicros.push_back((now - postedNanos) / 1000);
        }
    }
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
        poster.socket.write(framed(CreateTextMessageRequest(
                ++m_nextRequestId, m_roomId, 0, persistent_data_entities::TextMessageType::Regular,
                persistent_data_entities::TextMarkupType::TextPlain,
                QLatin1String(postPrefix) + QString::number(steadyNanos()), QByteArray())));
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
