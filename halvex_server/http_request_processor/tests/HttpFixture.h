#pragma once

#include "ProcessorFixture.h"

#include "HttpMethod.h"
#include "impl/HttpRequestProcessorImpl.h"

#include "prime/ManualClock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class HttpRequestProcessor;
class HttpServer;
class MemoryBudget;

namespace http_request_processor_impl {
class SocketTypeDetector;
class WebSocketServer;
} // namespace http_request_processor_impl

constexpr qint64 mebibyte = 1024 * 1024;

// The server as the application starts it, over the real engine and SQLite
// in a temporary folder, with the HTTP request processor taking the sniffed
// sockets, and the clock in the test's hands. Every request the processor's
// HTTP server parses is recorded, multipart parts by their size and SHA-1.
class HttpFixture : public ProcessorFixture
{
protected:
    struct ReceivedPart
    {
        QString name;
        QString fileName;
        // The folder of the part's temporary file.
        QString folder;
        qint64 size = 0;
        QByteArray sha1;
        // The part's file held no descriptor when its request came.
        bool isClosed = false;
    };
    struct ReceivedRequest
    {
        HttpMethod method = HttpMethod::Get;
        QString path;
        QByteArray body;
        QList<ReceivedPart> parts;
    };
    struct CurlRun
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        // The process's resident memory at its highest during the run.
        qint64 peakResidentBytes = 0;
    };

    void SetUp() override;

    // A new processor over the web root (empty: the compiled-in pages) in
    // place of the one before; with caps, under those connection caps.
    void startProcessor(const QString &webRootDir);
    void startProcessor(
        const QString &webRootDir,
        const http_request_processor_impl::HttpRequestProcessorImpl::ConnectionCaps &caps);
    http_request_processor_impl::SocketTypeDetector *detector() const;
    http_request_processor_impl::WebSocketServer *webSocketServer() const;
    HttpServer *httpServer() const;
    // What request bodies and unsent WebSocket frames hold together.
    const MemoryBudget &memoryBudget() const;

    // A new session of the Web client type, as a Web API login makes it;
    // its id.
    QByteArray createWebSession(qint64 userId);
    // The event endpoint's wss:// URL.
    QString webSocketUrl() const;

    // The clock moves on by millis: one tick short of them the client has
    // heard nothing and is still connected; at them it is answered 408 and
    // the connection closes.
    void expectAnswered408After(halvex_test_client::TestClient &client, qint64 millis);
    // Connected over TLS, nothing sent yet; from the local address when one
    // is given (any of 127.0.0.0/8 stands for a source of its own).
    std::unique_ptr<halvex_test_client::TestClient>
    connectedClient(const QHostAddress &from = QHostAddress());
    QString url(const QString &path) const;
    // Runs curl against the server (with -k: its certificate is
    // self-signed) and lets the server work until curl ends. A curl that
    // cannot be started fails the test.
    CurlRun runCurl(const QStringList &arguments);

    // Under the test's folder; the folders on the way are made.
    QString writeFile(const QString &relativePath, const QByteArray &content);
    // A file of patternBytes, written piece by piece so that the test
    // process never holds it whole.
    QString writePatternFile(const QString &relativePath, qint64 size);
    // Bytes that differ from their neighbours and from the same offset of
    // other files' patterns, so a misplaced or lost piece shows.
    static QByteArray patternBytes(qint64 offset, qint64 size);
    static QByteArray sha1Of(const QByteArray &bytes);
    static QByteArray sha1OfFile(const QString &path);

    // VmRSS of this process, the server's memory included.
    static qint64 residentBytes();
    // Whether that says what the server holds: AddressSanitizer keeps freed
    // memory resident in its quarantine.
    static bool isResidentMemoryMeaningful();
    // Runs the event loop for the time given, sampling the resident memory;
    // its highest value.
    static qint64 peakResidentBytesWithin(int millis);
    // The event loop runs nested in these, as in waitUntil: deletions that
    // the server defers are carried out by the next wait, not left for a
    // top-level pass that never comes.
    //
    // Runs the event loop for a while: for checks that nothing happens.
    static void settle(int millis);
    // One pass of the event loop: bytes written on the loopback reach the
    // server's socket before the next piece is sent.
    static void passBytesOn();

    ManualClock m_clock;
    HttpRequestProcessor *m_httpProcessor = nullptr;
    QList<ReceivedRequest> m_requests;

private:
    // Makes a new processor the test's: the server hands it its sockets,
    // and the requests it parses are recorded.
    void adoptProcessor(HttpRequestProcessor *processor);
};
