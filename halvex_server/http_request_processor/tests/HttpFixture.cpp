/*
 * Runs the real server for HTTP tests and puts an HTTP request processor in front of it. SetUp
 * starts the base fixture and then a processor over the default web root, and startProcessor swaps
 * in a new one. Each new processor takes the server's sniffed HTTP sockets, and every request its
 * HttpServer parses is copied into m_requests. The accessors reach the processor's
 * SocketTypeDetector, WebSocketServer and HttpServer as QObject children. The remaining helpers
 * move the manual clock, spin the event loop on this thread, open TLS clients, run curl while
 * sampling resident memory, and write pattern files and SHA-1 digests to compare with recorded
 * multipart parts.
 */
#include "HttpFixture.h"

#include "HttpRequestProcessor.h"
#include "impl/SocketTypeDetector.h"
#include "impl/websockets/WebSocketServer.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "HttpMultipartPart.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpServer.h"
#include "MemoryBudget.h"

#include "MemoryUseInfo.h"

#include "prime/GreenTimerContext.h"
#include "test_support/WaitUntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

using halvex_test_client::TestClient;

void HttpFixture::SetUp()
{
    // The base fixture's SetUp creates m_server and m_processor, which startProcessor passes to
    // the new processor, so it must run first.
    ProcessorFixture::SetUp();
    // An empty web root selects the compiled-in pages.
    startProcessor(QString());
}

void HttpFixture::startProcessor(const QString &webRootDir)
{
    // The old processor goes first, so that only one processor is connected to the server's
    // httpRequest signal. Qt drops a deleted object's connections. On the first call the pointer
    // is null and the delete does nothing.
    delete m_httpProcessor;
    // The factory chooses the implementation. The overload below builds HttpRequestProcessorImpl
    // directly, since only its constructor takes connection caps.
    adoptProcessor(HttpRequestProcessor::create(m_server.get(), m_processor, webRootDir,
                                                m_server.get()));
}

void HttpFixture::startProcessor(
        const QString &webRootDir,
        const http_request_processor_impl::HttpRequestProcessorImpl::ConnectionCaps &caps)
{
    delete m_httpProcessor;
    // Same wiring as the factory path, but the connection caps are given by the test.
    adoptProcessor(new http_request_processor_impl::HttpRequestProcessorImpl(
            m_server.get(), m_processor, webRootDir, caps, m_server.get()));
}

void HttpFixture::adoptProcessor(HttpRequestProcessor *processor)
{
    m_httpProcessor = processor;
    // Every socket the server sniffs as HTTP is handed to this processor's handleSocket.
    QObject::connect(m_server.get(), &halvex_server_core::HalvexServer::httpRequest,
                     m_httpProcessor, &HttpRequestProcessor::handleSocket);
    // After the processor's own request hook, while the request still lives.
    QObject::connect(m_httpProcessor->findChild<HttpServer *>(), &HttpServer::httpRequest,
                     m_httpProcessor, [this](HttpRequestContext *context) {
                         // The context and its request are only used inside this slot. The
                         // recorded values are copies that outlive the request.
                         const HttpRequest *request = context->request();
                         // parts starts empty and is filled part by part below.
                         ReceivedRequest received {request->method(), request->path(),
                                                   request->body(), {}};
                         for (const HttpMultipartPart &part : request->multipartFormData().parts()) {
                             const auto &parameters = part.dispositionParameters();
                             // The folder, size, digest and isClosed keep their defaults unless
                             // the part has a body device.
                             ReceivedPart receivedPart {parameters.find(QStringLiteral("name")).value(),
                                                        parameters.find(QStringLiteral("filename")).value(),
                                                        QString(), 0, QByteArray()};
                             // A part with no body device is recorded with an empty folder, size
                             // 0, an empty SHA-1 and isClosed false.
                             if (part.body()) {
                                 receivedPart.folder = QFileInfo(part.bodyOwner()->fileName()).absolutePath();
                                 receivedPart.size = part.body()->size();
                                 // Taken at dispatch time, so a test can check whether the part's
                                 // descriptor was already released when the request came.
                                 receivedPart.isClosed = !part.body()->isOpen();
                                 // Hashes by file name through a fresh QFile, so this works
                                 // whether or not the part's own device is still open.
                                 receivedPart.sha1 = sha1OfFile(part.body()->fileName());
                             }
                             received.parts.append(receivedPart);
                         }
                         // Requests are appended in the order the HttpServer emits them.
                         m_requests.append(received);
                     });
}

http_request_processor_impl::SocketTypeDetector *HttpFixture::detector() const
{
    // findChild searches all descendants and returns null when there is none. The same holds for
    // the two accessors below.
    return m_httpProcessor->findChild<http_request_processor_impl::SocketTypeDetector *>();
}

http_request_processor_impl::WebSocketServer *HttpFixture::webSocketServer() const
{
    return m_httpProcessor->findChild<http_request_processor_impl::WebSocketServer *>();
}

HttpServer *HttpFixture::httpServer() const
{
    return m_httpProcessor->findChild<HttpServer *>();
}

const MemoryBudget &HttpFixture::memoryBudget() const
{
    // Dereferences without a check, so an HttpServer child must exist.
    return *httpServer()->memoryBudget();
}

QByteArray HttpFixture::createWebSession(qint64 userId)
{
    // The server restores its saved sessions on its first turn: a session
    // made before would be made twice.
    passBytesOn();
    const QByteArray userSessionId = halvex_server_core::UserSession::generateUserSessionId();
    // Puts the session straight into the pool, so a test gets a Web session without sending a
    // login request.
    m_server->userSessionPool()->createUserSession(userId, userSessionId,
                                                   persistent_data_entities::ClientType::Web,
                                                   QString(), QString(), QByteArray(), false);
    return userSessionId;
}

QString HttpFixture::webSocketUrl() const
{
    // The port comes from the base fixture and is the same one that url() and connectedClient use.
    return QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(port());
}

// Timers fire within half a tick of their time: one tick short is too early.
void HttpFixture::expectAnswered408After(TestClient &client, qint64 millis)
{
    // For example, with millis of 10000 the clock first stands one tick before 10000, where no
    // answer may come yet, and then exactly at 10000.
    m_clock.advance(millis - GreenTimerContext::kTickMillis);
    // Real event-loop time lets the server act on the moved clock. A 408 sent too early would show
    // up as buffered bytes or a dropped connection.
    settle(150);
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.bufferedByteCount(), 0);
    // The last tick crosses the deadline, and nextHttpResponse then waits for the answer.
    m_clock.advance(GreenTimerContext::kTickMillis);
    const std::optional<halvex_test_client::HttpReply> reply = client.nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 408);
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_TRUE(client.expectHttpClose());
}

std::unique_ptr<TestClient> HttpFixture::connectedClient(const QHostAddress &from)
{
    auto client = std::make_unique<TestClient>();
    // Short-circuit: binding is only tried for a non-null address. A failed bind or connect gives
    // nullptr, so callers assert on the result.
    if ((!from.isNull() && !client->bindLocalAddress(from)) || !client->connectTo(port()))
        return nullptr;
    return client;
}

QString HttpFixture::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

HttpFixture::CurlRun HttpFixture::runCurl(const QStringList &arguments)
{
    CurlRun run;
    QProcess curl;
    // -k accepts the server's self-signed certificate. -sS hides curl's progress output but keeps
    // its errors on stderr.
    curl.start(QStringLiteral("curl"), QStringList {"-k", "-sS"} + arguments);
    if (!curl.waitForStarted()) {
        ADD_FAILURE() << "curl cannot be run (scripts/install-deps.sh installs it): "
                      << qPrintable(curl.errorString());
        // The returned run keeps exitCode -1 and empty outputs.
        return run;
    }
    // The server answers on this thread: the loop must run while curl works.
    test_support::waitUntil(
            [&] {
                // Sampled on each poll of the predicate, so the peak is the highest sampled value,
                // not an exact maximum.
                run.peakResidentBytes = qMax(run.peakResidentBytes, residentBytes());
                return curl.state() == QProcess::NotRunning;
            },
            120000);
    if (curl.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "curl did not end: " << qPrintable(arguments.join(' '));
        // The process is killed and then reaped, so the QProcess is not destroyed while curl still
        // runs.
        curl.kill();
        curl.waitForFinished();
    }
    // A crash or kill gives -1, which curl's own exit codes never use.
    run.exitCode = curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1;
    // Output is read after curl has ended, from what QProcess buffered.
    run.out = curl.readAllStandardOutput();
    run.err = curl.readAllStandardError();
    return run;
}

QString HttpFixture::writeFile(const QString &relativePath, const QByteArray &content)
{
    // tempPath is the test's folder from the base fixture.
    const QString path = tempPath() + QLatin1Char('/') + relativePath;
    // mkpath makes every missing folder on the way and succeeds when they already exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Failures are not fatal here: the path is returned even when the file could not be written.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    EXPECT_EQ(file.write(content), content.size());
    return path;
}

QString HttpFixture::writePatternFile(const QString &relativePath, qint64 size)
{
    // The empty write creates the folders and truncates the file before it is reopened for the
    // pieces.
    const QString path = writeFile(relativePath, QByteArray());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // For example, 2.5 MiB is written as 1 MiB at offset 0, 1 MiB at 1 MiB, and 0.5 MiB at 2 MiB.
    // A size of 0 writes nothing.
    constexpr qint64 pieceSize = 1 << 20;
    for (qint64 offset = 0; offset < size; offset += pieceSize)
        file.write(patternBytes(offset, qMin(pieceSize, size - offset)));
    return path;
}

QByteArray HttpFixture::patternBytes(qint64 offset, qint64 size)
{
    // Left uninitialized because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        // Each byte depends only on its absolute offset, so a piece made at some offset equals
        // that slice of one large call. This lets writePatternFile and a test's in-memory bytes
        // agree.
        quint32 x = quint32(offset + i) * 2654435761u;
        // The low byte of a product depends only on the low byte of offset + i, so without this
        // fold the bytes would repeat every 256. The shift brings bits 15 to 22 into the byte that
        // is kept.
        x ^= x >> 15;
        // Only the low 8 bits of x are kept.
        bytes[i] = char(x);
    }
    return bytes;
}

QByteArray HttpFixture::sha1Of(const QByteArray &bytes)
{
    // Returns the raw 20-byte digest, not hex, matching what sha1OfFile and ReceivedPart::sha1
    // hold.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray HttpFixture::sha1OfFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Reads the file to its end through the device, in chunks, so large files are not held whole.
    hash.addData(&file);
    return hash.result();
}

bool HttpFixture::isResidentMemoryMeaningful()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    // Reached only when neither check found AddressSanitizer.
    return true;
}

qint64 HttpFixture::residentBytes()
{
    // Bytes, read afresh on each call.
    return qint64(currentMemoryUseInfo().ramUsedByCurrentProcessInBytes);
}

qint64 HttpFixture::peakResidentBytesWithin(int millis)
{
    qint64 peak = residentBytes();
    // The predicate never succeeds, so the wait lasts the whole millis and samples memory on every
    // poll.
    test_support::waitUntil(
            [&] {
                peak = qMax(peak, residentBytes());
                return false;
            },
            millis);
    return peak;
}

void HttpFixture::settle(int millis)
{
    // Runs the loop nested, so deferred deletions are carried out within the wait.
    test_support::runEventLoopFor(millis);
}

void HttpFixture::passBytesOn()
{
    QEventLoop loop;
    // A zero-time single shot fires after the events already pending, so exec returns after about
    // one pass.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}
