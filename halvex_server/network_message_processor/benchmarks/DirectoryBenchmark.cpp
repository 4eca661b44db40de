// Directory synchronisation and directory login against a slapd of the
// benchmark's own, seeded with 10,000 people who each carry a 10 KB
// jpegPhoto: the first run (every user and picture created), a rerun over an
// unchanged directory, the process's peak resident memory during the first
// run, and the latency of directory logins made 50 at a time (p50, p99).
// Then a directory that lists entries without end, to a synchronisation run
// and to a login: the resident growth while the search runs and after it
// was dropped, and the main thread's longest pause meanwhile. These two run
// last: they set the allocator's thresholds as the program does.
// Needs slapd, slapadd and ldap-utils, as the directory tests do.

#include "FreedMemoryTrim.h"
#include "HostileDirectoryServer.h"
#include "HalvexServer.h"
#include "HalvexServerSettings.h"
#include "NetworkMessageProcessor.h"
#include "SlapdServer.h"
#include "TcpConnection.h"
#include "TestClient.h"

#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/ServerPropertyEngine.h"
#include "storage_impl/StorageImpl.h"

#include "prime/ManualClock.h"
#include "server_properties/DirectoryServerOptions.h"
#include "test_support/BenchmarkApplication.h"
#include "test_support/EventLoopGapMeter.h"
#include "test_support/ProcessMemory.h"
#include "test_support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using test_support::resetPeakResidentSize;
using test_support::statusKilobytes;

namespace {

constexpr int kPeople = 10000;
constexpr int kPhotoSize = 10 * 1024;
constexpr int kConcurrentLogins = 50;
constexpr int kLoginRounds = 10;
constexpr qint64 kSyncPeriodMillis = 30000;
constexpr int kRunTimeoutMillis = 600000;
const char kPeopleBase[] = "ou=bench,dc=example,dc=org";

QString personName(int index)
{
    return QStringLiteral("person%1").arg(index, 5, 10, QLatin1Char('0'));
}

QByteArray peopleLdif()
{
    QByteArray ldif
        = QByteArray("dn: ") + kPeopleBase + "\nobjectClass: organizationalUnit\nou: bench\n\n";
    for (int i = 0; i < kPeople; ++i) {
        QByteArray photo(kPhotoSize, char(i * 7));
        photo.replace(0, 4, QByteArray::number(i).rightJustified(4, '0').right(4));
        const QByteArray name = personName(i).toLatin1();
        ldif += "dn: uid=" + name + "," + kPeopleBase + "\nobjectClass: inetOrgPerson\nuid: " + name
            + "\ncn: Person " + name + "\nsn: Surname\ngivenName: Given\nmail: " + name
            + "@example.org\ntelephoneNumber: +1 555 0100\nuserPassword: pw-" + name
            + "\njpegPhoto:: " + photo.toBase64() + "\n\n";
    }
    return ldif;
}

// Started once for the whole executable: seeding takes a while.
SlapdServer *directory(benchmark::State &state)
{
    static SlapdServer *server = nullptr;
    static bool isStarted = false;
    test_support::ensureBenchmarkApplication();
    if (!server) {
        server = new SlapdServer();
        SlapdServer::Options options;
        options.extraLdif = peopleLdif();
        isStarted = server->start(options);
    }
    if (!isStarted)
        state.SkipWithError(qPrintable(server->error()));
    return isStarted ? server : nullptr;
}

// The server over a fresh database, as the application wires it, with the
// clock standing still until the benchmark moves it.
class DirectoryBench
{
public:
    explicit DirectoryBench(quint16 directoryPort)
        : m_directoryPort(directoryPort)
    {
        test_support::ensureBenchmarkApplication();
        m_engine.reset(engine::Engine::create(
            new storage_impl::StorageImpl(m_folder.path() + QStringLiteral("/bench.db"), nullptr),
            nullptr));
        m_server = std::make_unique<halvex_server_core::HalvexServer>(
            halvex_server_core::HalvexServerSettings(
                HostPort("127.0.0.1", 0), false, m_folder.path() + QStringLiteral("/attachments"),
                1800, 604800),
            m_engine.get(), nullptr);
        auto *processor = new network_message_processor::NetworkMessageProcessor(m_server.get(),
                                                                                 m_server.get());
        QObject::connect(m_server.get(), &halvex_server_core::HalvexServer::networkMessage,
                         processor,
                         &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
        QObject::connect(m_engine.get(), &engine::Engine::engineEvent, m_engine.get(),
                         [this](const engine::EngineEvent &event) {
                             if (event.type() == engine::EngineEventType::UserCreated)
                                 ++m_usersCreated;
                             else if (event.type() == engine::EngineEventType::UserUpdated)
                                 ++m_usersUpdated;
                         });
    }

    ~DirectoryBench()
    {
        m_server.reset();
        m_engine.reset();
    }

    void configure(bool isUserSyncEnabled)
    {
        DirectoryFieldMapping mapping;
        mapping.setAttributeName(UserPropertyKey::FirstName, "givenName");
        mapping.setAttributeName(UserPropertyKey::LastName, "sn");
        mapping.setAttributeName(UserPropertyKey::EmailAddresses, "mail");
        mapping.setAttributeName(UserPropertyKey::PhoneNumbers, "telephoneNumber");
        mapping.setAttributeName(UserPropertyKey::UserAvatar, "jpegPhoto");
        m_engine->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort("127.0.0.1", m_directoryPort), false, SlapdServer::adminDn(),
            SlapdServer::adminPassword(), kPeopleBase, "uid", isUserSyncEnabled, kSyncPeriodMillis,
            mapping));
    }

    bool waitForCreated(int count)
    {
        return test_support::waitUntil([&] { return m_usersCreated >= count; }, kRunTimeoutMillis);
    }

    bool waitForUpdated(int count)
    {
        return test_support::waitUntil([&] { return m_usersUpdated >= count; }, kRunTimeoutMillis);
    }

    void advance(qint64 millis) { m_clock.advance(millis); }
    quint16 port() const { return m_server->listeningHostPort().port(); }
    void listen() { m_server->restartTcpUdpListeners(); }

private:
    quint16 m_directoryPort;
    ManualClock m_clock;
    QTemporaryDir m_folder;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<halvex_server_core::HalvexServer> m_server;
    int m_usersCreated = 0;
    int m_usersUpdated = 0;
};

// The first run creates every user and picture; the rerun meets an unchanged
// directory but for the last person in name order, whose update marks that
// the run went through every entry.
void BM_DirectorySync(benchmark::State &state)
{
    SlapdServer *slapd = directory(state);
    if (!slapd)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        DirectoryBench bench(slapd->ldapPort());
        const qint64 residentBefore = statusKilobytes("VmRSS");
        resetPeakResidentSize();
        QElapsedTimer firstRun;
        firstRun.start();
        state.ResumeTiming();
        bench.configure(true);
        if (!bench.waitForCreated(kPeople)) {
            state.SkipWithError("the first run did not create every user");
            return;
        }
        state.PauseTiming();
        state.counters["first_run_s"] = double(firstRun.elapsed()) / 1000;
        state.counters["peak_rss_MiB"] = double(statusKilobytes("VmHWM")) / 1024;
        state.counters["peak_rss_growth_MiB"]
            = double(statusKilobytes("VmHWM") - residentBefore) / 1024;
        const QString last = personName(kPeople - 1);
        if (!slapd->runTool("ldapmodify", {},
                            "dn: uid=" + last.toUtf8() + "," + kPeopleBase
                                + "\nchangetype: modify\nreplace: sn\nsn: Renamed\n")) {
            state.SkipWithError(qPrintable(slapd->error()));
            return;
        }
        QElapsedTimer rerun;
        rerun.start();
        bench.advance(kSyncPeriodMillis);
        if (!bench.waitForUpdated(1)) {
            state.SkipWithError("the rerun did not reach the last person");
            return;
        }
        state.counters["rerun_s"] = double(rerun.elapsed()) / 1000;
        // Put the directory back for the next iteration.
        slapd->runTool("ldapmodify", {},
                       "dn: uid=" + last.toUtf8() + "," + kPeopleBase
                           + "\nchangetype: modify\nreplace: sn\nsn: Surname\n");
        state.ResumeTiming();
    }
    state.counters["people"] = kPeople;
}
BENCHMARK(BM_DirectorySync)->Iterations(1)->Unit(benchmark::kMillisecond);

// One round: 50 hand-shaken clients send their logins at once; each login's
// time runs from its request to the first bytes of the answer.
void BM_DirectoryLogin(benchmark::State &state)
{
    SlapdServer *slapd = directory(state);
    if (!slapd)
        return;
    DirectoryBench bench(slapd->ldapPort());
    bench.listen();
    bench.configure(false);
    std::vector<qint64> latenciesMicros;
    int failures = 0;
    for (auto _ : state) {
        for (int round = 0; round < kLoginRounds; ++round) {
            state.PauseTiming();
            std::vector<std::unique_ptr<halvex_test_client::TestClient>> clients;
            for (int i = 0; i < kConcurrentLogins; ++i) {
                auto client = std::make_unique<halvex_test_client::TestClient>();
                if (!client->connectTo(bench.port()) || !client->handshake()) {
                    state.SkipWithError("no hand-shaken client");
                    return;
                }
                clients.push_back(std::move(client));
            }
            std::vector<qint64> answeredAt(kConcurrentLogins, -1);
            QElapsedTimer clock;
            for (int i = 0; i < kConcurrentLogins; ++i) {
                QObject::connect(&clients[i]->socket(), &QSslSocket::readyRead,
                                 &clients[i]->socket(), [&answeredAt, &clock, i] {
                                     if (answeredAt[i] < 0)
                                         answeredAt[i] = clock.nsecsElapsed() / 1000;
                                 });
            }
            state.ResumeTiming();
            clock.start();
            std::vector<qint64> sentAt(kConcurrentLogins);
            for (int i = 0; i < kConcurrentLogins; ++i) {
                const QString name = personName((round * kConcurrentLogins + i) * 17 % kPeople);
                sentAt[i] = clock.nsecsElapsed() / 1000;
                clients[i]->send(LoginRequest(clients[i]->nextRequestId(), name, "pw-" + name,
                                              ClientType::Windows, QString(), true));
            }
            for (const auto &client : clients) {
                const auto response = client->expectPassingOver<LoginResponse>(60000);
                if (!response || response->status() != LoginResponseStatus::Success)
                    ++failures;
            }
            state.PauseTiming();
            for (int i = 0; i < kConcurrentLogins; ++i)
                latenciesMicros.push_back(answeredAt[i] - sentAt[i]);
            clients.clear();
            state.ResumeTiming();
        }
    }
    std::sort(latenciesMicros.begin(), latenciesMicros.end());
    const auto percentile = [&](double p) {
        return double(latenciesMicros[size_t(p * double(latenciesMicros.size() - 1))]) / 1000;
    };
    state.counters["logins"] = double(latenciesMicros.size());
    state.counters["failures"] = failures;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
}
BENCHMARK(BM_DirectoryLogin)->Iterations(1)->Unit(benchmark::kMillisecond);

// The entries sent, the resident growth while the search ran and once the
// dropped search has had time to go (the trim waits a quiet second of the
// server's clock), and the main thread's longest pause.
void recordEndlessSearch(benchmark::State &state, const HostileDirectoryServer &hostile,
                         DirectoryBench &bench, qint64 residentBefore,
                         const test_support::EventLoopGapMeter &gaps)
{
    state.counters["entries_sent"] = double(hostile.entriesSent());
    state.counters["growth_during_MiB"] = double(statusKilobytes("VmHWM") - residentBefore) / 1024;
    test_support::runEventLoopFor(200);
    bench.advance(tcp_connection::FreedMemoryTrim::quietMillis + 1);
    test_support::runEventLoopFor(500);
    state.counters["growth_after_MiB"] = double(statusKilobytes("VmRSS") - residentBefore) / 1024;
    state.counters["longest_main_thread_pause_ms"] = double(gaps.longestGapNanos()) / 1e6;
}

// A synchronisation run against a directory that never stops listing
// entries, until the run drops its search.
void BM_EndlessSearchOfTheSync(benchmark::State &state)
{
    test_support::ensureBenchmarkApplication();
    tcp_connection::FreedMemoryTrim::setAllocatorThresholds();
    for (auto _ : state) {
        state.PauseTiming();
        HostileDirectoryServer hostile(HostileDirectoryServer::Mode::EndlessEntries);
        DirectoryBench bench(hostile.port());
        test_support::runEventLoopFor(100);
        const qint64 residentBefore = statusKilobytes("VmRSS");
        resetPeakResidentSize();
        test_support::EventLoopGapMeter gaps;
        state.ResumeTiming();
        bench.configure(true);
        if (!test_support::waitUntil(
                [&] { return hostile.searchesReceived() == 1 && hostile.areSearchesStopped(); },
                kRunTimeoutMillis)) {
            state.SkipWithError("the search was never dropped");
            return;
        }
        state.PauseTiming();
        recordEndlessSearch(state, hostile, bench, residentBefore, gaps);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndlessSearchOfTheSync)->Iterations(1)->Unit(benchmark::kMillisecond);

// A login's user search against the same directory: the time to the answer
// and what the process holds meanwhile and afterwards.
void BM_EndlessSearchOfALogin(benchmark::State &state)
{
    test_support::ensureBenchmarkApplication();
    tcp_connection::FreedMemoryTrim::setAllocatorThresholds();
    for (auto _ : state) {
        state.PauseTiming();
        HostileDirectoryServer hostile(HostileDirectoryServer::Mode::EndlessEntries);
        DirectoryBench bench(hostile.port());
        bench.listen();
        bench.configure(false);
        halvex_test_client::TestClient client;
        if (!client.connectTo(bench.port()) || !client.handshake()) {
            state.SkipWithError("no hand-shaken client");
            return;
        }
        test_support::runEventLoopFor(100);
        const qint64 residentBefore = statusKilobytes("VmRSS");
        resetPeakResidentSize();
        test_support::EventLoopGapMeter gaps;
        QElapsedTimer answered;
        answered.start();
        state.ResumeTiming();
        client.send(LoginRequest(client.nextRequestId(), "bob", "bobpw", ClientType::Windows,
                                 QString(), true));
        const auto response = client.expectPassingOver<LoginResponse>(kRunTimeoutMillis);
        state.PauseTiming();
        if (!response) {
            state.SkipWithError("no answer to the login");
            return;
        }
        state.counters["answer_s"] = double(answered.elapsed()) / 1000;
        state.counters["status"] = double(response->status().value());
        recordEndlessSearch(state, hostile, bench, residentBefore, gaps);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndlessSearchOfALogin)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
