// Verification-code requests end to end: guests that have not logged in ask
// for codes in batches of 50 per connection over 4 connections, and every
// code goes out as a mail through aiosmtpd (plain, no AUTH, messages taken
// without being parsed), one SMTP session per request as the server makes
// them. Items per second are answered requests. All guests come from the
// loopback address, so the pool lets one source take what the load needs.
// Needs python3-aiosmtpd.

#include "HalvexServer.h"
#include "HalvexServerSettings.h"
#include "NetworkMessageProcessor.h"
#include "TcpConnection.h"
#include "TestClient.h"

#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "messages/connection/HandshakeResponse.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeRequest.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "storage_impl/StorageImpl.h"

#include "prime/ManualClock.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "test_support/BenchmarkApplication.h"
#include "test_support/SmtpTestServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// Each iteration sends 4 × 50 = 200 requests, the figure that the items count and the source limit
// below use.
constexpr int kConnections = 4;
constexpr int kRequestsPerConnection = 50;

void BM_SendEmailAddressVerificationCode(benchmark::State &state)
{
    test_support::ensureBenchmarkApplication();
    // Started first, so that if it fails the benchmark is skipped before any server is built.
    test_support::SmtpTestServer smtp;
    test_support::SmtpTestServer::Options smtpOptions;
    smtpOptions.records = false;
    if (!smtp.start(smtpOptions)) {
        state.SkipWithError(qPrintable(smtp.error()));
        return;
    }
    // Moved only between iterations while timing is paused; being declared first, it is destroyed
    // after the folder, engine and server.
    ManualClock clock;
    QTemporaryDir folder;
    // A fresh database in the temporary folder; the folder is declared earlier, so it outlives the
    // engine.
    std::unique_ptr<engine::Engine> engine(engine::Engine::create(
            new storage_impl::StorageImpl(folder.path() + QStringLiteral("/bench.db"), nullptr), nullptr));
    // Port 0 lets the system pick a free port, which is read back through listeningHostPort once
    // the listeners run.
    auto server = std::make_unique<halvex_server_core::HalvexServer>(
            halvex_server_core::HalvexServerSettings(HostPort("127.0.0.1", 0), false,
                                                     folder.path() + QStringLiteral("/attachments"), 1800,
                                                     604800),
            engine.get(), nullptr);
    // The server is the processor's parent, so the processor goes with the server at the reset at
    // the end.
    auto *processor = new network_message_processor::NetworkMessageProcessor(server.get(), server.get());
    QObject::connect(server.get(), &halvex_server_core::HalvexServer::networkMessage, processor,
                     &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
    engine->serverPropertyEngine()->setUserSelfRegistrationOptions(UserSelfRegistrationOptions(true, true));
    engine->serverPropertyEngine()->setSmtpServerOptions(
            SmtpServerOptions(QStringLiteral("127.0.0.1"), smtp.port(), QString(), QString(),
                              QStringLiteral("server@example.org"), QString(), false, true));
    network_message_processor_impl::EmailAddressVerificationDataPool::instance(server.get())
            ->setSourceLimits({100, kConnections * kRequestsPerConnection});
    // Listening starts only after the options and the pool are set, so no guest request meets the
    // defaults.
    server->restartTcpUdpListeners();

    std::vector<std::unique_ptr<halvex_test_client::TestClient>> guests;
    for (int i = 0; i < kConnections; ++i) {
        auto guest = std::make_unique<halvex_test_client::TestClient>();
        if (!guest->connectTo(server->listeningHostPort().port()) || !guest->handshake()) {
            state.SkipWithError("no hand-shaken guest");
            return;
        }
        guests.push_back(std::move(guest));
    }
    // Keeps counting across iterations, so each request uses a name and address not used before:
    // the first iteration asks for guest0 to guest199, the second for guest200 to guest399.
    int next = 0;
    int failures = 0;
    for (auto _ : state) {
        // Every request is written before any answer is read, so all 200 are in flight together
        // rather than one at a time.
        for (auto &guest : guests) {
            for (int i = 0; i < kRequestsPerConnection; ++i, ++next) {
                const QString name = QStringLiteral("guest%1").arg(next);
                guest->send(SendEmailAddressVerificationCodeRequest(guest->nextRequestId(), name,
                                                                    name + QStringLiteral("@example.org")));
            }
        }
        for (auto &guest : guests) {
            for (int i = 0; i < kRequestsPerConnection; ++i) {
                // A missing answer within 60 s, or any error other than NoError, is counted rather
                // than skipped, so the run goes on and reports failures.
                const auto response = guest->expect<SendEmailAddressVerificationCodeResponse>(60000);
                if (!response || response->sendEmailAddressVerificationCodeError()
                            != SendEmailAddressVerificationCodeError::NoError)
                    ++failures;
            }
        }
        state.PauseTiming();
        // The codes expire; the pool never fills.
        clock.advance(300001);
        state.ResumeTiming();
    }
    // Items are answered requests: 5 iterations give 5 × 200 = 1000.
    state.SetItemsProcessed(state.iterations() * kConnections * kRequestsPerConnection);
    state.counters["failures"] = failures;
    // The guests close before the server is reset.
    guests.clear();
    server.reset();
}
// Real time is reported because the benchmark thread spends most of its time waiting for answers.
BENCHMARK(BM_SendEmailAddressVerificationCode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
