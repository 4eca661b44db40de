// The whole server in this process, over a storage in a temporary folder,
// speaking to a client whose messages are the fuzzer's input (the layout is
// in ServerFuzzInput.h). One server serves the whole run: what one input
// stores, the next one may meet.
//
// The client is a real TLS connection over the loopback interface, a new one
// per input, so every input passes the same socket, TLS, framing, decoding
// and dispatch code as a real client's bytes. For a logged-in input the
// target logs in first as a desktop client; when the login fails (an input
// changed the account), it gives the account back what the input took and
// logs in again.
//
// After each input the server must answer a ping (on the input's connection,
// or on a new one when the server closed that), let go of the closed
// connections, and keep its live heap under a bound, both in all and in what
// one input may add to it. A failed check aborts with its reason.
//
// The administrators' crash simulation request ends the process on purpose;
// the target does not send it.
#include "ServerFuzzInput.h"

#include "HalvexServer.h"
#include "HalvexServerInstance.h"

#include "TcpConnectionPool.h"
#include "framework/Response.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "prime/Clock.h"
#include "prime/HostPort.h"
#include "serialization/DataFrame.h"
#include "serialization/DataFrameReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace client_server_protocol;
using server_fuzz_input::Role;

namespace {

constexpr int protocolVersion = 21;
// Only a hang takes this long: an answer comes within milliseconds.
constexpr qint64 answerWaitMillis = 30000;
constexpr int pingRequestId = 0x7FFFFFF0;
constexpr int setUpRequestId = 0x7FFFFFF1;
// The live heap may grow by what the stored data of a long run needs, never
// by much at a time.
constexpr size_t maxLiveHeapBytes = size_t(1536) << 20;
constexpr size_t maxHeapGrowthPerInputBytes = size_t(64) << 20;

[[noreturn]] void fail(const char *reason)
{
    std::fprintf(stderr, "ServerFuzzer: %s\n", reason);
    std::abort();
}

// The server's log lines would drown the fuzzer's; a fatal one still ends
// the run.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

bool runEventsUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(answerWaitMillis);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One client connection; the event loop runs while it waits, so the server
// in the same thread keeps working.
class FuzzClient
{
public:
    explicit FuzzClient(quint16 port)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!runEventsUntil([this] { return m_socket.isEncrypted() || !isOpen(); }) || !isOpen())
            fail("no TLS connection to the server");
    }
    ~FuzzClient() { m_socket.abort(); }

    bool isOpen() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }

    void sendPayload(const QByteArray &payload)
    {
        m_socket.write(DataFrame(payload).toByteArray());
        m_socket.flush();
    }
    void send(const NetworkMessage &message) { sendPayload(message.toByteArray(false)); }

    // The answer of type T to the request, the messages before it passed
    // over; null when the connection closes first.
    template<typename T>
    std::unique_ptr<T> awaitAnswer(int requestId)
    {
        std::unique_ptr<T> answer;
        const bool isDone = runEventsUntil([&] {
            m_reader.append(m_socket.readAll());
            for (DataFrame frame = m_reader.read(); !frame.isNull(); frame = m_reader.read()) {
                std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(frame.data());
                if (message && message->type() == T::messageType && message->isResponse()
                    && static_cast<const Response &>(*message).requestId() == requestId) {
                    answer.reset(static_cast<T *>(message.release()));
                    return true;
                }
            }
            return !isOpen() && m_socket.bytesAvailable() == 0;
        });
        if (!isDone)
            fail("the server does not answer");
        return answer;
    }

    bool handshake()
    {
        send(HandshakeRequest(setUpRequestId, protocolVersion, HostPort("127.0.0.1", m_socket.peerPort()),
                              {NetworkMessageType::NetworkMessageWithCompressedArgsDataMark}));
        const auto response = awaitAnswer<HandshakeResponse>(setUpRequestId);
        return response && response->error().errorCode() == ResponseErrorCode::NoError;
    }

private:
    QSslSocket m_socket;
    DataFrameReader m_reader;
};

class FuzzedServer
{
public:
    FuzzedServer()
    {
        if (!m_storage.isValid())
            fail("no temporary folder");
        CommandLineArgs args;
        args.m_listen = HostPort(QStringLiteral("127.0.0.1"), 0);
        args.m_storageDir = m_storage.path() + QStringLiteral("/storage");
        m_instance = std::make_unique<HalvexServerInstance>(args, nullptr);
        if (!m_instance->start())
            fail("the server does not start");
        for (const Role role : {Role::User, Role::Administrator})
            server_fuzz_input::restoreAccount(m_instance->engine(), server_fuzz_input::accountOf(role));
        m_heapBytesAfterLastInput = __sanitizer_get_current_allocated_bytes();
    }

    void run(const server_fuzz_input::Input &input)
    {
        {
            FuzzClient client(port());
            if (input.role != Role::Raw && !client.handshake())
                fail("the handshake is refused");
            if (input.role == Role::User || input.role == Role::Administrator)
                logIn(client, input.role);
            for (const QByteArray &payload : input.payloads) {
                if (!isCrashSimulation(payload))
                    client.sendPayload(payload);
            }
            if (!answersPing(client)) {
                FuzzClient fresh(port());
                if (!fresh.handshake() || !answersPing(fresh))
                    fail("the server no longer answers a ping");
            }
        }
        if (!runEventsUntil([this] { return server()->tcpConnectionPool()->connectionCount() == 0; }))
            fail("a closed connection stays");
        checkHeap();
    }

private:
    halvex_server_core::HalvexServer *server() const { return m_instance->server(); }
    quint16 port() const { return server()->listeningHostPort().port(); }

    static bool isCrashSimulation(const QByteArray &payload)
    {
        const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
        return message && message->type() == NetworkMessageType::SimulateServerCrashRequest;
    }

    static bool answersPing(FuzzClient &client)
    {
        client.send(PingRequest(pingRequestId, Clock::current().utcMillis(), 0));
        return client.awaitAnswer<PingResponse>(pingRequestId) != nullptr;
    }

    // A desktop session, which ends with its connection: each input starts
    // from a fresh login.
    void logIn(FuzzClient &client, Role role)
    {
        const server_fuzz_input::Account account = server_fuzz_input::accountOf(role);
        if (!tryLogIn(client, account)) {
            server_fuzz_input::restoreAccount(m_instance->engine(), account);
            if (!tryLogIn(client, account))
                fail("a restored account cannot log in");
        }
    }

    static bool tryLogIn(FuzzClient &client, const server_fuzz_input::Account &account)
    {
        client.send(LoginRequest(setUpRequestId, account.userName, account.password,
                                 persistent_data_entities::ClientType::Windows, QString(), true));
        const auto response = client.awaitAnswer<LoginResponse>(setUpRequestId);
        return response && response->status() == LoginResponseStatus::Success;
    }

    void checkHeap()
    {
        const size_t heapBytes = __sanitizer_get_current_allocated_bytes();
        if (heapBytes > maxLiveHeapBytes)
            fail("the server's live heap is over its bound");
        if (heapBytes > m_heapBytesAfterLastInput + maxHeapGrowthPerInputBytes)
            fail("one input grew the server's live heap beyond its bound");
        m_heapBytesAfterLastInput = heapBytes;
    }

    QTemporaryDir m_storage;
    std::unique_ptr<HalvexServerInstance> m_instance;
    size_t m_heapBytesAfterLastInput = 0;
};

FuzzedServer *fuzzedServer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(quiet);
    new QCoreApplication(*argc, *argv);
    fuzzedServer = new FuzzedServer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzedServer->run(server_fuzz_input::Input::fromBytes(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    return 0;
}
