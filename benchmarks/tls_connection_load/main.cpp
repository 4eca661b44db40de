// Measures the server's TLS connections on the loopback interface:
//   tls_connection_load [clients] [pings per client]
// starts the server in a child process (this program with "--serve"), then
// reports the server's resident memory per idle connected TLS client and the
// frames per second through one connection and through all of them. Each
// ping is one frame in and one frame out.

#include "HalvexServer.h"
#include "LoadServerBackend.h"
#include "ResidentMemory.h"

#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "TcpConnection.h"

#include "serialization/DataFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSslSocket>

#include <cstdio>
#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace {

int serve()
{
    LoadServerBackend backend;
    halvex_server_core::HalvexServer server(
            halvex_server_core::HalvexServerSettings(HostPort("127.0.0.1", 0), false, QString(),
                                                     1800, 604800),
            &backend, &backend, nullptr);
    QObject::connect(&server, &halvex_server_core::HalvexServer::networkMessage, &server,
                     [](const NetworkMessage &message, tcp_connection::TcpConnection *connection) {
                         const auto &ping = static_cast<const PingRequest &>(message);
                         connection->sendToClient(PingResponse(
                                 ping.requestId(), ping.clientTimestampUtcInMillis(), 0));
                     });
    server.restartTcpUdpListeners();
    std::printf("%d\n", server.listeningHostPort().port());
    std::fflush(stdout);
    // Runs until the parent ends it.
    return QCoreApplication::exec();
}

void runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Client
{
    QSslSocket socket;
    QByteArray inBuffer;
    int pongs = 0;
};

std::vector<std::unique_ptr<Client>> connectClients(quint16 port, int count)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<Client>();
        Client *raw = client.get();
        client->socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(&client->socket, &QSslSocket::readyRead, &client->socket, [raw] {
            raw->inBuffer.append(raw->socket.readAll());
            while (!DataFrame::readFrom(&raw->inBuffer, DataFrame::defaultMaxDataLength).isNull())
                ++raw->pongs;
        });
        // A first ping makes it a binary-protocol connection of the server.
        QObject::connect(&client->socket, &QSslSocket::encrypted, &client->socket, [raw] {
            raw->socket.write(DataFrame(PingRequest(0, 0, 0).toByteArray(false)).toByteArray());
        });
        client->socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        clients.push_back(std::move(client));
        // A few at a time keep the listen backlog short.
        if (i % 50 == 49)
            runUntil([&] { return clients.back()->pongs > 0; }, 10000);
    }
    runUntil([&] {
        for (const auto &client : clients) {
            if (client->pongs == 0)
                return false;
        }
        return true;
    }, 60000);
    return clients;
}

double pingRate(const std::vector<std::unique_ptr<Client>> &clients, int pingsPerClient)
{
    QByteArray burst;
    for (int i = 0; i < pingsPerClient; ++i)
        burst += DataFrame(PingRequest(i, i, 0).toByteArray(false)).toByteArray();
    for (const auto &client : clients)
        client->pongs = 0;
    QElapsedTimer timer;
    timer.start();
    for (const auto &client : clients)
        client->socket.write(burst);
    const qint64 expected = qint64(clients.size()) * pingsPerClient;
    qint64 received = 0;
    runUntil([&] {
        received = 0;
        for (const auto &client : clients)
            received += client->pongs;
        return received >= expected;
    }, 120000);
    // A ping is one frame each way.
    return 2.0 * double(received) * 1000.0 / double(qMax<qint64>(1, timer.elapsed()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.contains(QStringLiteral("--serve")))
        return serve();
    const int clientCount = args.size() > 1 ? args.at(1).toInt() : 1000;
    const int pings = args.size() > 2 ? args.at(2).toInt() : 100;

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(application.applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(60000)) {
        std::fprintf(stderr, "The server did not start\n");
        return 1;
    }
    const quint16 port = quint16(server.readLine().trimmed().toUInt());
    const qint64 pid = server.processId();

    // One connection first, so that the worker threads exist in the baseline.
    auto single = connectClients(port, 1);
    std::printf("frames per second through 1 connection: %.0f\n", pingRate(single, 20000));
    runUntil([] { return false; }, 500);
    const qint64 before = load_support::residentKilobytes(pid);
    auto clients = connectClients(port, clientCount);
    runUntil([] { return false; }, 2000);
    const qint64 after = load_support::residentKilobytes(pid);
    std::printf("server resident memory: %lld kB with 1 client, %lld kB with %d more idle TLS "
                "clients: %.1f kB per client\n",
                (long long)before, (long long)after, clientCount,
                double(after - before) / double(qMax(1, clientCount)));
    std::printf("frames per second through %d connections (%d pings each): %.0f\n", clientCount,
                pings, pingRate(clients, pings));
    clients.clear();
    single.clear();
    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
