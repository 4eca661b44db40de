// The whole server in this process, over a storage in a temporary folder,
// speaking to clients whose messages are the fuzzer's input (the layout is
// in ServerFuzzInput.h). One server serves inputsPerServer inputs: what one
// input stores, the next ones may meet.
//
// The clients are real TLS connections over the loopback interface, so every
// input passes the same socket, TLS, framing, decoding and dispatch code as a
// real client's bytes. A raw input gets a new connection of its own, for its
// handshake is part of the input. The other roles keep their connection from
// one input to the next, hand-shaken and, for a user or an administrator,
// logged in as a desktop client; a new one is opened only when the server
// closed the old one, or an input logged in on it or changed its session or
// account. When a login fails (an input changed the account), the target
// gives the account back what the input took and logs in again. Setting up a
// connection would otherwise cost many times what the server spends on the
// input itself.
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
#include "UserSession.h"
#include "UserSessionPool.h"

#include "OpenSslExitCleanup.h"
#include "TcpConnectionPool.h"
#include "framework/Response.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "server_properties/ServerProperty.h"
#include "server_properties/ServerSslOptions.h"
#include "storage/ServerPropertyDao.h"
#include "storage_impl/StorageImpl.h"

#include "prime/Clock.h"
#include "prime/HostPort.h"
#include "serialization/DataFrame.h"
#include "serialization/DataFrameReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <sanitizer/allocator_interface.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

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

// The server's certificate: a P-256 key signs a TLS handshake in a fraction
// of what the RSA key of a self-signed certificate costs. A test key, valid
// until 2126; the clients verify nothing.
constexpr char certificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUVTsRulgNWreP9x7CMuG3DqVDKkswCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMzIyNDQwM1oYDzIxMjYxMTE5
MjI0NDAzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATWoaB7cAfXJQ/fIIcyaZrHw+ZYYW8MTkqMVddd7BXQ1OI1xdGAf0l6
V1FRHZN859exYRjNc7LKbUC2PK3edM5po2QwYjAdBgNVHQ4EFgQUSj062wYV8fmI
PxFdc033bq2wru0wHwYDVR0jBBgwFoAUSj062wYV8fmIPxFdc033bq2wru0wDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQC9F9EawYOOgAEE2atF/7DaqUFhdnGp1wkyQOqHWzdB9wIgdP7PhDqsW/C38Hyx
QwGPszymiX6PNjTRP8fuT9pCoXY=
-----END CERTIFICATE-----
)";
constexpr char privateKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg7GB/ZPXsj63vJJxx
7uG9Boghr/d6Jj8i5sKCae/x31GhRANCAATWoaB7cAfXJQ/fIIcyaZrHw+ZYYW8M
TkqMVddd7BXQ1OI1xdGAf0l6V1FRHZN859exYRjNc7LKbUC2PK3edM5p
-----END PRIVATE KEY-----
)";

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

// Sleeps in the event loop until an event comes (from a socket, a timer or
// another thread), then looks again: the worker threads get the cores that
// polling would take.
bool runEventsUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(answerWaitMillis);
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.start(int(answerWaitMillis));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The storage folder holds the certificate before the server first starts,
// as an operator's own certificate would be.
void storeCertificateIn(const QString &storageDir)
{
    if (!QDir().mkpath(storageDir))
        fail("no storage folder");
    storage_impl::StorageImpl storage(
            storageDir + QLatin1Char('/') + QLatin1String(HalvexServerInstance::databaseFileName),
            nullptr);
    storage.serverPropertyDao()->insertServerProperty(
            persistent_data_entities::ServerProperty::fromServerSslOptions(
                    persistent_data_entities::ServerSslOptions(
                            true, QString::fromLatin1(certificatePem),
                            QString::fromLatin1(privateKeyPem), QString())));
}

// One client connection; the event loop runs while it waits, so the server
// in the same thread keeps working.
class FuzzClient
{
public:
    explicit FuzzClient(quint16 port)
    {
        m_socket.setSslConfiguration(clientConfiguration());
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!runEventsUntil([this] { return m_socket.isEncrypted() || !isOpen(); }) || !isOpen())
            fail("no TLS connection to the server");
        // An input's messages and the ping after them are written one by one:
        // with Nagle's algorithm each waited for the server's delayed
        // acknowledgement of the one before, some 40 ms an input.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    ~FuzzClient() { m_socket.abort(); }

    bool isOpen() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }
    // A login answered as a success since the set-up: the connection's
    // session is no longer the one the target made.
    bool hasSeenALogin() const { return m_hasSeenALogin; }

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
            for (std::unique_ptr<NetworkMessage> message = next(T::messageType); message;
                 message = next(T::messageType)) {
                if (message->type() == T::messageType && message->isResponse()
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

    // Reads what came unasked (events, late answers), so that an idle
    // connection holds nothing.
    void drain()
    {
        while (next()) {
        }
    }

    bool handshake()
    {
        send(HandshakeRequest(setUpRequestId, protocolVersion, HostPort("127.0.0.1", m_socket.peerPort()),
                              {NetworkMessageType::NetworkMessageWithCompressedArgsDataMark}));
        const auto response = awaitAnswer<HandshakeResponse>(setUpRequestId);
        return response && response->error().errorCode() == ResponseErrorCode::NoError;
    }

    // The session id of a successful login, empty when it fails.
    QByteArray logIn(const server_fuzz_input::Account &account)
    {
        send(LoginRequest(setUpRequestId, account.userName, account.password,
                          persistent_data_entities::ClientType::Windows, QString(), true));
        const auto response = awaitAnswer<LoginResponse>(setUpRequestId);
        m_hasSeenALogin = false;
        return response && response->status() == LoginResponseStatus::Success
                ? response->userSessionId()
                : QByteArray();
    }

private:
    // Verifies nothing, so it needs no authorities: a socket with the
    // system's would decode every one of them at each connection.
    static const QSslConfiguration &clientConfiguration()
    {
        static const QSslConfiguration configuration = [] {
            QSslConfiguration made = QSslConfiguration::defaultConfiguration();
            made.setPeerVerifyMode(QSslSocket::VerifyNone);
            made.setCaCertificates({});
            return made;
        }();
        return configuration;
    }

    // The next message of the awaited type (or a login answer, which is
    // always looked at); the others are passed over undecoded, for large
    // answers cost the client more to decode than the server to send.
    std::unique_ptr<NetworkMessage> next(
            NetworkMessageType awaitedType = NetworkMessageType::Unknown)
    {
        m_reader.append(m_socket.readAll());
        for (DataFrame frame = m_reader.read(); !frame.isNull(); frame = m_reader.read()) {
            const NetworkMessageType type = typeOf(frame.data());
            if (type != awaitedType && type != LoginResponse::messageType)
                continue;
            std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(frame.data());
            if (!message)
                continue;
            if (message->type() == LoginResponse::messageType && message->isResponse()
                && static_cast<const LoginResponse &>(*message).status() == LoginResponseStatus::Success)
                m_hasSeenALogin = true;
            return message;
        }
        return nullptr;
    }

    // The type in the payload's head, behind the compression mark if any.
    static NetworkMessageType typeOf(const QByteArray &payload)
    {
        const auto valueAt = [&payload](qsizetype offset) {
            if (payload.size() < offset + 2)
                return NetworkMessageType(NetworkMessageType::Unknown);
            return NetworkMessageType(
                    qint16(quint8(payload.at(offset)) | quint8(payload.at(offset + 1)) << 8));
        };
        const NetworkMessageType first = valueAt(0);
        return first == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark ? valueAt(2)
                                                                                     : first;
    }

    QSslSocket m_socket;
    DataFrameReader m_reader;
    bool m_hasSeenALogin = false;
};

// The connection a role keeps between inputs, with the session it logged in.
struct KeptClient
{
    std::unique_ptr<FuzzClient> client;
    QByteArray userSessionId;
};

// The storage commits at the end of nearly every input, and on a disk each
// commit waits for its journal to be synced: two thirds of an input's time.
// A folder in memory syncs at once; the server's code is the same.
QString storageFolderTemplate()
{
    const QString inMemory = QStringLiteral("/dev/shm");
    const QString parent = QFileInfo(inMemory).isWritable() ? inMemory : QDir::tempPath();
    return parent + QStringLiteral("/ServerFuzzer-XXXXXX");
}

// libFuzzer ends a run with exit(), which destroys no server, and the
// folder of the server of the moment, in memory, would outlive the run.
void removeAtExit(const QString &folder)
{
    static QString removed;
    [[maybe_unused]] static const int isRegistered
            = std::atexit([] { QDir(removed).removeRecursively(); });
    removed = folder;
}

// Every connection comes from one address, so the inputs' wrong passwords
// for the target's own accounts (a seed sends one) would spend the bucket
// that the target's logins draw on too: after some minutes its login was
// refused and the run ended. Failures are still counted, one bucket filling
// a millisecond each, and the accounts' ceilings the same; only a burst no
// input can send is refused.
halvex_server_core::LoginThrottleLimits loginThrottleLimits()
{
    halvex_server_core::LoginThrottleLimits limits;
    limits.burstTries = 1 << 20;
    limits.refillIntervalMillis = 1;
    limits.accountFailuresPerHour
        = halvex_server_core::LoginThrottleLimits::highestAccountFailuresPerHour;
    return limits;
}

// The server's crash reporter takes the fault signals when its first thread
// starts, writes a report of its own and ends the process at once: the
// sanitizer's report and libFuzzer's copy of the input were lost, and
// libFuzzer, finding a handler set, set none of its own for an abort, so a
// failed check ended the run with no input to replay. The handlers from
// before each server starts are put back: the sanitizer's at the first,
// where libFuzzer then sets its own, and libFuzzer's at the later ones.
class FaultHandlersOfTheRun
{
public:
    FaultHandlersOfTheRun()
    {
        for (size_t i = 0; i < signalNumbers.size(); ++i)
            sigaction(signalNumbers[i], nullptr, &m_actions[i]);
    }
    void restore() const
    {
        for (size_t i = 0; i < signalNumbers.size(); ++i)
            sigaction(signalNumbers[i], &m_actions[i], nullptr);
    }

private:
    static constexpr std::array<int, 5> signalNumbers {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    std::array<struct sigaction, signalNumbers.size()> m_actions {};
};

// What a server stores grows with every input, and so does what later
// inputs cost it: the target's accounts end up in thousands of rooms, each
// looked at when they log in or out or change a room of theirs, and a long
// run fell from some 200 inputs a second to 15. A new server over a new
// storage takes over after this many inputs; its start costs a fraction of
// a second. Over a grown corpus one worker ran 121 inputs a second with a
// new server every 2,000 inputs, 169 every 500 and 154 every 250.
constexpr int inputsPerServer = 500;

class FuzzedServer
{
public:
    FuzzedServer() { start(); }

    void run(const server_fuzz_input::Input &input)
    {
        if (m_inputsRun == inputsPerServer)
            restart();
        ++m_inputsRun;
        std::unique_ptr<FuzzClient> raw;
        FuzzClient *client = nullptr;
        if (input.role == Role::Raw) {
            raw = std::make_unique<FuzzClient>(port());
            client = raw.get();
        } else {
            client = &keptClientOf(input.role);
        }
        for (const QByteArray &payload : input.payloads) {
            if (!isCrashSimulation(payload))
                client->sendPayload(payload);
        }
        if (!answersPing(*client)) {
            FuzzClient fresh(port());
            if (!fresh.handshake() || !answersPing(fresh))
                fail("the server no longer answers a ping");
        }
        raw.reset();
        dropChangedClients();
        if (!runEventsUntil([this] { return server()->tcpConnectionPool()->connectionCount() == openClientCount(); }))
            fail("a closed connection stays");
        checkHeap();
    }

private:
    void start()
    {
        // Those of the run: the sanitizer's, and libFuzzer's once it runs.
        const FaultHandlersOfTheRun faultHandlers;
        m_storage = std::make_unique<QTemporaryDir>(storageFolderTemplate());
        if (!m_storage->isValid())
            fail("no temporary folder");
        removeAtExit(m_storage->path());
        CommandLineArgs args;
        args.m_listen = HostPort(QStringLiteral("127.0.0.1"), 0);
        args.m_storageDir = m_storage->path() + QStringLiteral("/storage");
        args.m_loginThrottleLimits = loginThrottleLimits();
        storeCertificateIn(args.m_storageDir);
        m_instance = std::make_unique<HalvexServerInstance>(args, nullptr);
        if (!m_instance->start())
            fail("the server does not start");
        faultHandlers.restore();
        // The server's logger took the log lines at its start; it kept each
        // line of the refusals that inputs provoke, a tenth of an input's
        // time.
        qInstallMessageHandler(quiet);
        for (const Role role : {Role::User, Role::Administrator})
            server_fuzz_input::restoreAccount(m_instance->engine(), server_fuzz_input::accountOf(role));
        m_inputsRun = 0;
        m_heapBytesAfterLastInput = __sanitizer_get_current_allocated_bytes();
    }

    void restart()
    {
        m_kept = {};
        if (!runEventsUntil([this] { return server()->tcpConnectionPool()->connectionCount() == 0; }))
            fail("a closed connection stays");
        m_instance.reset();
        m_storage.reset();
        start();
    }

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

    static bool isLoggedInRole(Role role) { return role == Role::User || role == Role::Administrator; }

    // The role's connection, opened, hand-shaken and logged in when it has
    // none.
    FuzzClient &keptClientOf(Role role)
    {
        KeptClient &kept = m_kept[size_t(role)];
        if (kept.client)
            return *kept.client;
        kept.client = std::make_unique<FuzzClient>(port());
        if (!kept.client->handshake())
            fail("the handshake is refused");
        if (isLoggedInRole(role))
            kept.userSessionId = logIn(*kept.client, role);
        return *kept.client;
    }

    // A desktop session, which ends with its connection.
    QByteArray logIn(FuzzClient &client, Role role)
    {
        const server_fuzz_input::Account account = server_fuzz_input::accountOf(role);
        QByteArray userSessionId = client.logIn(account);
        if (userSessionId.isEmpty()) {
            // A password an earlier input set may still be hashed on the
            // thread pool; stored after the restore, it refused the login.
            letThreadPoolWorkLand();
            server_fuzz_input::restoreAccount(m_instance->engine(), account);
            userSessionId = client.logIn(account);
            if (userSessionId.isEmpty())
                fail("a restored account cannot log in");
        }
        return userSessionId;
    }

    static void letThreadPoolWorkLand()
    {
        if (!QThreadPool::globalInstance()->waitForDone(int(answerWaitMillis)))
            fail("the thread pool's work does not end");
        QCoreApplication::sendPostedEvents();
    }

    // Connections that the server closed, that an input logged in on, or
    // whose session or account no longer is what their role says, are let
    // go: the next input of the role gets a new one.
    void dropChangedClients()
    {
        for (size_t role = 0; role < m_kept.size(); ++role) {
            KeptClient &kept = m_kept[role];
            if (!kept.client)
                continue;
            kept.client->drain();
            if (!kept.client->isOpen() || kept.client->hasSeenALogin()
                || (isLoggedInRole(Role(role)) && !holdsItsSession(kept, Role(role)))) {
                kept = KeptClient();
            }
        }
    }

    bool holdsItsSession(const KeptClient &kept, Role role) const
    {
        const halvex_server_core::UserSession *session
                = server()->userSessionPool()->userSessionById(kept.userSessionId);
        const server_fuzz_input::Account account = server_fuzz_input::accountOf(role);
        const persistent_data_entities::User user
                = m_instance->engine()->userEngine()->findUserByUserName(account.userName);
        return session && !session->isEnding() && !user.isNull() && session->userId() == user.userId()
                && user.isAdmin() == account.isAdmin
                && user.status() == persistent_data_entities::UserStatus::Active;
    }

    int openClientCount() const
    {
        int count = 0;
        for (const KeptClient &kept : m_kept)
            count += kept.client && kept.client->isOpen() ? 1 : 0;
        return count;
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

    std::unique_ptr<QTemporaryDir> m_storage;
    std::unique_ptr<HalvexServerInstance> m_instance;
    int m_inputsRun = 0;
    // Indexed by role; the raw role's stays empty.
    std::array<KeptClient, server_fuzz_input::roleCount> m_kept;
    size_t m_heapBytesAfterLastInput = 0;
};

FuzzedServer *fuzzedServer = nullptr;

// libFuzzer's own per-input work that a whole server makes costly:
// - It looks for leaks after every input that allocated more than it freed,
//   which a server that keeps what it is sent nearly always does: a scan of
//   the whole heap per input, most of an input's time. The heap bound stands
//   in for it, and the sanitizer's check at exit stays.
// - Its entropic schedule counts every feature of every input, and each
//   input runs the server's event loop, TLS and dispatch code anew: thousands
//   of features, some 40 % of an input's time. The plain schedule remains.
// - With several workers it lists and dates every file of the shared corpus
//   once a second to take in what the others found: with ten thousand
//   files, a sixth of a worker's time. Twice a minute is soon enough.
// - Once the process holds half its memory limit, it has the sanitizer give
//   every free page back to the system, once a second; the next inputs
//   fault them all in again. Four workers fell from 180 inputs a second to
//   20 when their size reached 1 GiB, after a quarter of an hour. The heap
//   bound keeps what the server holds in check, and the memory limit
//   (-rss_limit_mb) stays.
// Put first, so that the same flags on the command line still win.
void setCheaperDefaultFlags(int *argc, char ***argv)
{
    static std::array<char *, 4> flags {const_cast<char *>("-detect_leaks=0"),
                                        const_cast<char *>("-entropic=0"),
                                        const_cast<char *>("-reload=30"),
                                        const_cast<char *>("-purge_allocator_interval=-1")};
    static std::vector<char *> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, flags.begin(), flags.end());
    arguments.push_back(nullptr);
    *argv = arguments.data();
    *argc += int(flags.size());
}

} // namespace

// What the sanitizer spends per allocation, where a whole server allocates
// at every turn. ASAN_OPTIONS on the command line still win.
// - It gives freed pages back to the system every few seconds; the server,
//   taking them again at once, then faults each one in anew. In a long run
//   that round trip was a sixth of a worker's time.
// - Freed memory waits 256 MiB of later frees before its reuse, so every
//   allocation touched memory gone cold, and the process grew to 1 GiB.
//   16 MiB still spans many inputs, and a use after free shows within one.
// - It records 30 frames of every allocation's stack in an ever-growing
//   table (a sixth of the time); 5 frames name the allocating code. To see
//   the whole stacks of a finding, run its input again with
//   ASAN_OPTIONS=malloc_context_size=30.
// One worker went from 306 to 340 inputs a second with the last of them.
extern "C" const char *__asan_default_options()
{
    return "allocator_release_to_os_interval_ms=-1:quarantine_size_mb=16:malloc_context_size=5";
}

// Runs before libFuzzer reads its flags.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // As in the server: OpenSSL's exit handler would free what threads
    // still ending use.
    OpenSslExitCleanup::leaveToTheSystem();
    setCheaperDefaultFlags(argc, argv);
    // A message handler alone would still have every debug and info line
    // formatted for nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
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
