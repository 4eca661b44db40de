// Messages per second over one session to a real mail server (aiosmtpd on
// loopback, accepting without parsing), for a short text and for a 1 MiB
// attachment; and what composing the DATA text costs per message.
#include "SmtpClient.h"
#include "impl/MailTextComposer.h"

#include "test_support/SmtpTestServer.h"
#include "test_support/WaitUntil.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using email_kit_impl::MailTextComposer;

namespace {

QCoreApplication &application()
{
    // Statics, because QCoreApplication keeps argc and argv by reference for its whole life.
    static int argc = 1;
    static char name[] = "email_kit_benchmarks";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Discards every message so logging does not distort the timings.
void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

MailMessage benchmarkMessage(qsizetype attachmentSize)
{
    QString body;
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("Line %1 of the verification message, with a code: 0F3A9C.\n").arg(i);
    MailMessage message(MailAddress(QStringLiteral("server@example.org"), QStringLiteral("Server")),
                        {MailAddress(QStringLiteral("user@example.org"), QString::fromUtf8("Zoë"))},
                        QString::fromUtf8("Verification code — Halvex"), body, 0);
    if (attachmentSize > 0) {
        // A varying byte pattern rather than zeros, so the attachment is not uniform.
        QByteArray data(attachmentSize, '\0');
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char(i * 131 + 17);
        message.addAttachment(MailAttachment(data, QStringLiteral("data.bin"), QString()));
    }
    return message;
}

void BM_Compose(benchmark::State &state)
{
    const MailMessage message = benchmarkMessage(state.range(0));
    const QDateTime date = MailTextComposer::currentDate();
    qint64 bytes = 0;
    // The date is fixed outside the loop; each pass makes a new boundary, as a real message would.
    for (auto _ : state) {
        const QByteArray text = MailTextComposer::compose(message, MailTextComposer::newBoundary(),
                                                          date);
        bytes += text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetItemsProcessed(state.iterations());
    // Total bytes composed, reported as throughput.
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Compose)->Arg(0)->Arg(1 << 20);

void BM_SendOverOneSession(benchmark::State &state)
{
    application();
    qInstallMessageHandler(silence);
    test_support::SmtpTestServer server;
    test_support::SmtpTestServer::Options options;
    options.records = false;
    if (!server.start(options)) {
        // Without a server there is nothing to time, so the run is skipped with the server's
        // error.
        state.SkipWithError(server.error().toStdString().c_str());
        return;
    }
    std::unique_ptr<SmtpClient> client(SmtpClient::create(
        SmtpClientConfig(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"), server.port(),
                         QString(), QString(), true),
        QString(), nullptr));
    int finished = 0;
    bool isFailed = false;
    QObject::connect(client.get(), &SmtpClient::mailMessageSendingFinished, client.get(),
                     [&](const QString &, SmtpClientError error) {
                         ++finished;
                         // Sticky: one failure anywhere marks the whole run.
                         isFailed = isFailed || error.value() != SmtpClientError::NoError;
                     });
    const MailMessage message = benchmarkMessage(state.range(0));
    // The session is set up before timing starts.
    client->send(message, QString());
    test_support::waitUntil([&] { return finished == 1; }, 60000);
    for (auto _ : state) {
        // The target is relative, so each pass waits only for its own message.
        const int target = finished + 1;
        client->send(message, QString());
        test_support::waitUntil([&] { return finished >= target; }, 60000);
    }
    if (isFailed)
        state.SkipWithError("a message was not accepted");
    state.SetItemsProcessed(state.iterations());
    // Destroyed while the silent handler is still installed, so its shutdown messages are
    // discarded too.
    client.reset();
    qInstallMessageHandler(nullptr);
}
// Real time, since the work is split between the event loop and the server; the two runs have no
// attachment and a 1 MiB one.
BENCHMARK(BM_SendOverOneSession)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
