/*
 * Connects a share of the load's clients to the server over TLS and keeps them logged in. logIn
 * queues every client neither logged in nor under way, and connectNext starts connections from
 * that queue while fewer than m_maxInFlight await their login's answer; each answer, and each drop
 * of a client under way, frees a slot and starts the next. onReadyRead splits the received bytes
 * into frames, counting ping answers and passing the login's answer on. A timer pings every
 * logged-in client every 10 s, and the counts it keeps are what the main thread reads.
 */
#include "ClientGroup.h"

#include "LoginServer.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/PingRequest.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "serialization/DataFrame.h"

#include <QSslSocket>
#include <QTimer>

using namespace client_server_protocol;

namespace {

constexpr int pingIntervalMs = 10000;

// Wraps the message's bytes in a DataFrame, the same framing that onReadyRead reads back.
QByteArray framed(const NetworkMessage &message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

} // namespace

struct ClientGroup::Client
{
    int userNumber = 0;
    std::unique_ptr<QSslSocket> socket;
    QByteArray inBuffer;
    // isInFlight runs from connectToHostEncrypted to the login's answer or a drop, and each such
    // client is counted in m_inFlight.
    bool isInFlight = false;
    bool isLoggedIn = false;
};

ClientGroup::ClientGroup(const QList<int> &userNumbers, QObject *parent)
    : QObject(parent)
{
    for (int number : userNumbers) {
        auto client = std::make_unique<Client>();
        client->userNumber = number;
        m_clients.push_back(std::move(client));
    }
}

// Closing sockets that go with the group is no news.
ClientGroup::~ClientGroup()
{
    for (const auto &client : m_clients) {
        if (client->socket)
            client->socket->disconnect(this);
    }
}

void ClientGroup::logIn(quint16 port, int maxInFlight)
{
    // The timer is created once; later calls of logIn reuse it.
    if (!m_pingTimer) {
        m_pingTimer = new QTimer(this);
        connect(m_pingTimer, &QTimer::timeout, this, [this] { sendPings(1); });
        m_pingTimer->start(pingIntervalMs);
    }
    m_port = port;
    m_maxInFlight = maxInFlight;
    for (const auto &client : m_clients) {
        if (!client->isLoggedIn && !client->isInFlight)
            m_waiting.push_back(client.get());
    }
    connectNext();
}

void ClientGroup::connectNext()
{
    while (m_inFlight < m_maxInFlight && !m_waiting.empty()) {
        Client *client = m_waiting.front();
        m_waiting.pop_front();
        // The old connection of a client that logs in again is no news, and
        // may be the one whose signal brought us here.
        if (client->socket) {
            client->socket->disconnect(this);
            // The socket may be the sender of the signal being handled, so it is released from the
            // unique_ptr and deleted once control is back in the event loop.
            client->socket.release()->deleteLater();
        }
        client->socket = std::make_unique<QSslSocket>();
        QSslSocket *socket = client->socket.get();
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(socket, &QSslSocket::disconnected, this, [this, client] { onDisconnected(client); });
        connect(socket, &QSslSocket::errorOccurred, this, [this, client] { onDisconnected(client); });
        // The handshake and the login go out together as soon as TLS is up, without waiting for
        // the handshake's answer.
        connect(socket, &QSslSocket::encrypted, this, [socket, number = client->userNumber] {
            socket->write(framed(HandshakeRequest(
                    1, 21, HostPort("127.0.0.1", 0),
                    {NetworkMessageType::NetworkMessageWithCompressedArgsDataMark})));
            socket->write(framed(LoginRequest(2, QStringLiteral("user%1").arg(number),
                                              QString::fromLatin1(loginUserPassword),
                                              persistent_data_entities::ClientType::Windows,
                                              QString(), true)));
        });
        client->isInFlight = true;
        ++m_inFlight;
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }
}

void ClientGroup::onReadyRead(Client *client)
{
    client->inBuffer.append(client->socket->readAll());
    // Reads whole frames until none is left; a partial frame stays in inBuffer for the next
    // readyRead.
    for (DataFrame frame = DataFrame::readFrom(&client->inBuffer, DataFrame::defaultMaxDataLength);
         !frame.isNull();
         frame = DataFrame::readFrom(&client->inBuffer, DataFrame::defaultMaxDataLength)) {
        const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(frame.data());
        if (!message)
            continue;
        if (message->type() == NetworkMessageType::PingResponse)
            ++m_pongCount;
        else if (message->type() == NetworkMessageType::LoginResponse && client->isInFlight)
            onLoginAnswered(client, static_cast<const LoginResponse &>(*message).status()
                                            == LoginResponseStatus::Success);
    }
}

// A client whose connection drops before its login is answered tries again,
// as a client does while the server restarts.
void ClientGroup::onDisconnected(Client *client)
{
    // errorOccurred and disconnected may both arrive for one socket; the flags cleared here make
    // the second call do nothing.
    if (client->isInFlight) {
        client->isInFlight = false;
        --m_inFlight;
        ++m_droppedCount;
        m_waiting.push_back(client);
        connectNext();
    }
    // A logged-in client that drops is not queued again; only a later logIn brings it back.
    if (client->isLoggedIn) {
        client->isLoggedIn = false;
        --m_loggedInCount;
    }
}

void ClientGroup::onLoginAnswered(Client *client, bool isSuccess)
{
    client->isInFlight = false;
    --m_inFlight;
    if (isSuccess) {
        client->isLoggedIn = true;
        ++m_loggedInCount;
    } else {
        ++m_refusedCount;
    }
    connectNext();
}

int ClientGroup::connectedCount() const
{
    int count = 0;
    for (const auto &client : m_clients) {
        // Counts open connections at any stage of their login.
        if (client->socket && client->socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

void ClientGroup::sendPings(int pingsPerClient)
{
    // The burst is built once and written to every logged-in client; with pingsPerClient 3 it
    // holds pings with ids 0, 1 and 2.
    QByteArray burst;
    for (int i = 0; i < pingsPerClient; ++i)
        burst += framed(PingRequest(i, i, 0));
    for (const auto &client : m_clients) {
        if (client->isLoggedIn)
            client->socket->write(burst);
    }
}

#include "moc_ClientGroup.cpp"
