#pragma once

#include "ReceivingDevice.h"

#include "HttpRequest.h"
#include "HttpServerLimits.h"
#include "MemoryBudget.h"
#include "MemoryBudgetAccount.h"
#include "impl/HttpRequestStreamReader.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <vector>

// A request reader on a ReceivingDevice, with what the reader announced in
// order: "started", "head", "continue", "request" and "failed <status>".
class ReaderHarness
{
public:
    // Bytes given as received come before the reader exists.
    explicit ReaderHarness(const HttpServerLimits &limits = {}, const QByteArray &received = {})
        : budget(std::make_shared<MemoryBudget>(limits.memoryBudgetBytes))
        , account(budget, nullptr)
    {
        if (!received.isEmpty())
            device.deliver(received);
        reader = std::make_unique<http_server_core_impl::HttpRequestStreamReader>(
            &device, limits, &account, nullptr);
        using Reader = http_server_core_impl::HttpRequestStreamReader;
        QObject::connect(reader.get(), &Reader::requestStarted, [this] { events << "started"; });
        QObject::connect(reader.get(), &Reader::headReceived, [this] { events << "head"; });
        QObject::connect(reader.get(), &Reader::continueExpected, [this] { events << "continue"; });
        // As a server without a head check: every body is read at once.
        QObject::connect(reader.get(), &Reader::bodyAhead, [this](HttpRequest *head) {
            bodyAheadHead.reset(head);
            reader->releaseBody();
        });
        QObject::connect(reader.get(), &Reader::httpRequestReady, [this](HttpRequest *request) {
            events << "request";
            if (request == bodyAheadHead.get())
                bodyAheadHead.release();
            requests.emplace_back(request);
        });
        QObject::connect(reader.get(), &Reader::failed,
                         [this](int status) { events << QStringLiteral("failed %1").arg(status); });
    }

    // Delivers, then lets the reader finish with what it was given.
    void deliverAndSettle(const QByteArray &bytes)
    {
        device.deliver(bytes);
        settle();
    }

    void deliverByteByByte(const QByteArray &bytes)
    {
        for (char byte : bytes)
            deliverAndSettle(QByteArray(1, byte));
    }

    // Runs turns of the event loop until one changes nothing: each turn may
    // complete one request.
    void settle()
    {
        for (;;) {
            const qsizetype eventCount = events.size();
            const qint64 unread = device.bytesAvailable();
            QCoreApplication::processEvents();
            if (events.size() == eventCount && device.bytesAvailable() == unread)
                return;
        }
    }

    QStringList failures() const { return events.filter(QStringLiteral("failed")); }
    HttpRequest *lastRequest() const { return requests.empty() ? nullptr : requests.back().get(); }

    ReceivingDevice device;
    std::shared_ptr<MemoryBudget> budget;
    MemoryBudgetAccount account;
    std::unique_ptr<http_server_core_impl::HttpRequestStreamReader> reader;
    std::vector<std::unique_ptr<HttpRequest>> requests;
    // The head of the request whose body is being read.
    std::unique_ptr<HttpRequest> bodyAheadHead;
    QStringList events;
};
