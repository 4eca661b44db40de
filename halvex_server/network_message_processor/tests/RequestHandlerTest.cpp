#include "RequestHandler.h"

#include "messages/connection/PingResponse.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using client_server_protocol::PingResponse;
using client_server_protocol::Response;
using network_message_processor::RequestHandler;

namespace {

// Counts its own deletion: whoever ends up with a response must delete it.
class CountedResponse : public PingResponse
{
public:
    explicit CountedResponse(int *deletions)
        : PingResponse(1, 2, 3)
        , m_deletions(deletions)
    {
    }
    ~CountedResponse() override { ++*m_deletions; }

private:
    int *m_deletions;
};

// A synchronous handler: handle() alone, answering with a response or null.
class SynchronousHandler : public RequestHandler
{
public:
    SynchronousHandler(bool answers, int *deletions)
        : m_answers(answers)
        , m_deletions(deletions)
    {
    }
    Response *handle() override { return m_answers ? new CountedResponse(m_deletions) : nullptr; }

private:
    bool m_answers;
    int *m_deletions;
};

// The base process() emits what handle() gives, nothing for null, and the
// handler goes in every case; a response that nobody receives is deleted.
TEST(RequestHandlerTest, SynchronousHandlerEmitsItsResponseOrNothingAndGoes)
{
    const struct
    {
        const char *what;
        bool answers;
        bool isReceived;
        int emitted;
    } cases[] = {
        {"handle() returns null", false, true, 0},
        {"handle() returns a response", true, true, 1},
        {"a response that nobody receives", true, false, 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        int deletions = 0;
        int emitted = 0;
        auto *handler = new SynchronousHandler(testCase.answers, &deletions);
        const QPointer<RequestHandler> watched(handler);
        if (testCase.isReceived) {
            QObject::connect(handler, &RequestHandler::responseCreated, [&](Response *response) {
                ++emitted;
                delete response;
            });
        }
        handler->process();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(emitted, testCase.emitted);
        EXPECT_EQ(deletions, testCase.answers ? 1 : 0);
        EXPECT_TRUE(watched.isNull());
    }
}

} // namespace
