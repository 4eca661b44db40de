/*
 * Tests an HTTP/1.1 request reader by feeding bytes into a harness device and checking the events
 * the harness records: "started", "head", "continue", "request" and "failed N". Table-driven cases
 * cover parsing, refusals, size limits at their exact edges, and the order of events for each
 * stage. Further tests cover pipelining one request per event-loop turn, pausing, and a shared
 * memory budget that can stall body reading. Each case gets a fresh ReaderHarness, so no state
 * carries between rows.
 */
#include "ReaderHarness.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QList>

namespace {

using Pairs = QList<HttpNameValuePair>;

// One input that must parse into exactly one request, with the fields expectAccepted compares
// against it.
struct AcceptedRow
{
    const char *name;
    QByteArray input;
    HttpMethod method;
    QString uri;
    Pairs headers;
    QByteArray body;
};

// One input and the status its single "failed" event must carry; in the limits test a status of 0
// means the input must be accepted instead.
struct FailedRow
{
    const char *name;
    QByteArray input;
    int status;
};

// Smallest complete request, also used as follow-up input to show a failed reader takes nothing
// more.
const QByteArray simpleGet = QByteArrayLiteral("GET / HTTP/1.1\r\n\r\n");

// "GET /aaa… HTTP/1.1\r\n" of the size given, line end included.
QByteArray requestLineOfSize(qsizetype size)
{
    const QByteArray head = "GET /";
    const QByteArray tail = " HTTP/1.1\r\n";
    // Precondition: size is at least 16, the bytes of head and tail. Example: size 20 gives 20 - 5
    // - 11 = 4 'a's, so "GET /aaaa HTTP/1.1\r\n" is exactly 20 bytes.
    return head + QByteArray(size - head.size() - tail.size(), 'a') + tail;
}

// A request line and header lines that fill a block of the size given, its
// final empty line included.
QByteArray requestWithHeaderBlockOfSize(qsizetype size)
{
    // Each filler line is exactly 8000 bytes: 8 for "X-Fill: ", 7990 'f's and 2 for its line end.
    const qsizetype lineSize = 8000;
    QByteArray block;
    // The 2 subtracted is reserved for the final empty line. Example: size 20000 adds two fillers
    // (19998 and 11998 exceed 8000, 3998 does not), leaving rest 3998.
    while (size - block.size() - 2 > lineSize)
        block += "X-Fill: " + QByteArray(lineSize - 10, 'f') + "\r\n";
    const qsizetype rest = size - block.size() - 2;
    // The last line is rest bytes (8 + rest - 10 + 2), so with the empty line the block totals
    // size. For the 20000 example that is 16000 + 3998 + 2. A rest below 10 would make a negative
    // fill.
    block += "X-Last: " + QByteArray(rest - 10, 'l') + "\r\n\r\n";
    // The request line stays outside the measured size, matching a header-block limit counted from
    // after the request line.
    return "GET / HTTP/1.1\r\n" + block;
}

class HttpRequestReaderTest : public test_support::LogCapturingTest
{
protected:
    // Checks a harness that was fed row.input. The request's fields must match and no failure may
    // be recorded. The device must be fully drained, including any body that was dropped, and the
    // reader must be ready for the next request.
    void expectAccepted(const AcceptedRow &row, ReaderHarness &harness)
    {
        // The event list goes into the message so a wrong count shows what the reader announced
        // instead.
        ASSERT_EQ(harness.requests.size(), 1u) << harness.events.join(", ").toStdString();
        const HttpRequest *request = harness.lastRequest();
        EXPECT_EQ(request->method(), row.method);
        EXPECT_EQ(request->uri(), row.uri);
        EXPECT_EQ(request->headers().pairs(), row.headers);
        EXPECT_EQ(request->body(), row.body);
        EXPECT_EQ(request->device(), &harness.device);
        EXPECT_TRUE(harness.failures().isEmpty());
        EXPECT_EQ(harness.device.bytesAvailable(), 0);
        EXPECT_TRUE(harness.reader->isBetweenRequests());
    }
};

// Each row runs twice: once whole and once one byte per delivery. Passing both shows the result
// does not depend on how reads split the input.
TEST_F(HttpRequestReaderTest, AcceptsRequestsWholeAndByteByByte)
{
    // Header values lose leading blanks but keep trailing ones ("d "). Names are kept untrimmed
    // and may be empty, and a line starting with a space is not folded into the previous header.
    // Invalid UTF-8 becomes U+FFFD. Repeated equal lengths are accepted even with padding. An
    // empty multipart boundary falls back to Content-Length. For OPTIONS, the 19 declared bytes
    // are consumed and dropped rather than parsed as a second request.
    const QList<AcceptedRow> rows = {
        {"minimal", simpleGet, HttpMethod::Get, "/", {}, {}},
        {"method in any case, body by length",
         "pAtCh /items/7?x=1 HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", HttpMethod::Patch,
         "/items/7?x=1", {{"Content-Length", "5"}}, "hello"},
        {"header names untrimmed, values without leading blanks",
         "GET / HTTP/1.1\r\nX-A: b:c\r\nX-B:b\r\nX-C :c\r\nX-D: \t d \r\n:anonymous\r\n"
         " X-E: folded?\r\n\r\n",
         HttpMethod::Get,
         "/",
         {{"X-A", "b:c"}, {"X-B", "b"}, {"X-C ", "c"}, {"X-D", "d "}, {"", "anonymous"},
          {" X-E", "folded?"}},
         {}},
        {"UTF-8, invalid sequences replaced",
         "GET /caf\xc3\xa9 HTTP/1.1\r\nX-\xc3\xa9: \xff\r\n\r\n", HttpMethod::Get,
         QStringLiteral("/caf\u00e9"), {{QStringLiteral("X-\u00e9"), QStringLiteral("\ufffd")}},
         {}},
        {"post with neither length nor type", "POST /a HTTP/1.1\r\n\r\n", HttpMethod::Post, "/a",
         {}, {}},
        {"type with a zero length",
         "POST /a HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n",
         HttpMethod::Post, "/a", {{"Content-Type", "text/plain"}, {"Content-Length", "0"}}, {}},
        {"equal lengths repeated",
         "PUT /a HTTP/1.1\r\nContent-Length: 3\r\ncontent-length:  3 \r\n\r\nabc", HttpMethod::Put,
         "/a", {{"Content-Length", "3"}, {"content-length", "3 "}}, "abc"},
        {"an empty boundary reads by length",
         "DELETE / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=\r\n"
         "Content-Length: 2\r\n\r\nok",
         HttpMethod::Delete, "/",
         {{"Content-Type", "multipart/form-data; boundary="}, {"Content-Length", "2"}}, "ok"},
        {"a body-less method's body is dropped",
         "OPTIONS * HTTP/1.1\r\nContent-Length: 19\r\n\r\nGET /x HTTP/1.1\r\n\r\n",
         HttpMethod::Options, "*", {{"Content-Length", "19"}}, {}},
    };
    for (const AcceptedRow &row : rows) {
        SCOPED_TRACE(row.name);
        ReaderHarness whole;
        whole.deliverAndSettle(row.input);
        expectAccepted(row, whole);

        ReaderHarness byteByByte;
        byteByByte.deliverByteByByte(row.input);
        expectAccepted(row, byteByByte);
    }
}

// Every refusal must yield exactly one "failed N" and no request, and leave the reader not between
// requests. After that the reader must consume nothing further.
TEST_F(HttpRequestReaderTest, RefusesBadRequestsAndReadsNothingAfter)
{
    // Malformed syntax, unknown methods and bad or conflicting lengths give 400. A length written
    // as a list is refused even when its values agree. Any Transfer-Encoding, with any method,
    // gives 501. A Content-Type, or multipart without a boundary, that has no Content-Length gives
    // 411.
    const QList<FailedRow> rows = {
        {"empty line first", "\r\n" + simpleGet, 400},
        {"bare line feeds", "GET / HTTP/1.1\n\n", 400},
        {"bare line feed in the header block", "GET / HTTP/1.1\r\nHost: a\n\r\n", 400},
        {"two spaces", "GET  / HTTP/1.1\r\n\r\n", 400},
        {"two pieces", "GET /\r\n\r\n", 400},
        {"four pieces", "GET / HTTP/1.1 x\r\n\r\n", 400},
        {"unknown method", "GETX / HTTP/1.1\r\n\r\n", 400},
        {"header line without colon", "GET / HTTP/1.1\r\nNoColon\r\n\r\n", 400},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
        {"signed length", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\nhello", 400},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", 400},
        {"length as a list", "GET / HTTP/1.1\r\nContent-Length: 3, 3\r\n\r\nabc", 400},
        {"lengths that differ",
         "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
        {"a length past 64 bits",
         "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
        {"any transfer coding, any method",
         "GET / HTTP/1.1\r\ntransfer-encoding: identity\r\n\r\n", 501},
        {"type without length", "POST / HTTP/1.1\r\nContent-Type: text/plain\r\n\r\nabc", 411},
        {"multipart without boundary",
         "PUT / HTTP/1.1\r\nContent-Type: multipart/form-data\r\n\r\n", 411},
    };
    for (const FailedRow &row : rows) {
        SCOPED_TRACE(row.name);
        ReaderHarness harness;
        harness.deliverAndSettle(row.input);
        EXPECT_EQ(harness.failures(), QStringList{QStringLiteral("failed %1").arg(row.status)});
        EXPECT_TRUE(harness.requests.empty());
        EXPECT_FALSE(harness.reader->isBetweenRequests());

        // The byte count and events are snapshotted so the follow-up delivery can be shown to add
        // only unread bytes and no events.
        const qint64 unread = harness.device.bytesAvailable();
        const QStringList events = harness.events;
        harness.deliverAndSettle(simpleGet);
        EXPECT_EQ(harness.events, events);
        EXPECT_EQ(harness.device.bytesAvailable(), unread + simpleGet.size());
    }
}

// The request-line size includes its line end. The header line in the last row is 8 + (limit - 9)
// + 2 = limit + 1 bytes, one over.
TEST_F(HttpRequestReaderTest, LineAndHeaderLimitsAtTheirEdges)
{
    const qint64 limit = HttpServerLimits::maxLineSize;
    // The test relies on both limits being equal, so one size value serves both sections.
    ASSERT_EQ(HttpServerLimits::maxHeaderBlockSize, limit);
    const QList<FailedRow> rows = {
        {"request line at the limit", requestLineOfSize(limit) + "\r\n", 0},
        {"request line one over", requestLineOfSize(limit + 1) + "\r\n", 414},
        {"header block at the limit", requestWithHeaderBlockOfSize(limit), 0},
        {"header block one over", requestWithHeaderBlockOfSize(limit + 1), 431},
        {"one header line over",
         "GET / HTTP/1.1\r\nX-Long: " + QByteArray(limit - 9, 'x') + "\r\n\r\n", 431},
    };
    for (const FailedRow &row : rows) {
        SCOPED_TRACE(row.name);
        ReaderHarness harness;
        harness.deliverAndSettle(row.input);
        if (row.status == 0) {
            EXPECT_EQ(harness.requests.size(), 1u);
            EXPECT_TRUE(harness.failures().isEmpty());
        } else {
            EXPECT_EQ(harness.failures(), QStringList{QStringLiteral("failed %1").arg(row.status)});
        }
    }
}

// A line that never ends must fail as soon as it grows past the limit, not wait for a line feed
// that would make it fail later.
TEST_F(HttpRequestReaderTest, LineWithoutEndFailsAsSoonAsItCannotFit)
{
    const qint64 limit = HttpServerLimits::maxLineSize;
    const QByteArray requestLine = "GET / HTTP/1.1\r\n";
    struct Row
    {
        const char *name;
        // Where the section bound by the limit begins.
        qsizetype sectionStart;
        QByteArray input;
        int status;
    };
    // The header-block row keeps the three complete 8000-byte filler lines and then opens a line
    // that never ends. The block limit is reached while the current line is still under its own
    // limit.
    const QList<Row> rows = {
        {"request line", 0, "GET /" + QByteArray(limit, 'a'), 414},
        {"header line", requestLine.size(), requestLine + "X-Long: " + QByteArray(limit, 'x'), 431},
        {"header block", requestLine.size(),
         requestWithHeaderBlockOfSize(limit).first(24000 + requestLine.size())
             + "X-Open: " + QByteArray(limit, 'o'),
         431},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ReaderHarness harness;
        // Up to the last byte after which a line end could still fit, it
        // waits; one byte more and it fails without waiting for the end.
        const qsizetype waitingSize = row.sectionStart + limit - 1;
        harness.deliverAndSettle(row.input.left(waitingSize));
        EXPECT_TRUE(harness.failures().isEmpty());
        harness.deliverAndSettle(row.input.mid(waitingSize, 1));
        EXPECT_EQ(harness.failures(), QStringList{QStringLiteral("failed %1").arg(row.status)});
        // On failure the reader has consumed every byte delivered so far. Bytes arriving
        // afterwards stay in the device untouched, as the 100000-byte delivery shows.
        EXPECT_EQ(harness.device.bytesAvailable(), 0);
        harness.deliverAndSettle(QByteArray(100000, 'z'));
        EXPECT_EQ(harness.device.bytesAvailable(), 100000);
    }
}

// The body limit is checked against the declared Content-Length right after the head, before any
// body byte is read. It applies to GET too, even though GET's body is read and then dropped, which
// is why its accepted size is 0.
TEST_F(HttpRequestReaderTest, BodyLimitHoldsBeforeAnyBodyByteIsRead)
{
    HttpServerLimits limits;
    limits.maxBodySize = 1000;
    const QByteArray body(1001, 'b');
    for (const QByteArray method : {"POST", "GET"}) {
        SCOPED_TRACE(method.toStdString());
        ReaderHarness atLimit(limits);
        atLimit.deliverAndSettle(method + " / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n"
                                 + body.left(1000));
        ASSERT_EQ(atLimit.requests.size(), 1u);
        EXPECT_EQ(atLimit.lastRequest()->body().size(), method == "POST" ? 1000 : 0);

        ReaderHarness over(limits);
        over.deliverAndSettle(method + " / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n");
        EXPECT_EQ(over.events, QStringList({"started", "head", "failed 413"}));
        over.deliverAndSettle(body);
        // The 1001 body bytes delivered after the 413 are never read.
        EXPECT_EQ(over.device.bytesAvailable(), body.size());
    }
}

// "continue" is announced for Expect: 100-continue regardless of its case or the method. It is
// skipped when the length is 0 and when the head is refused. An unknown method fails before
// "head".
TEST_F(HttpRequestReaderTest, AnnouncesEachStageOfARequest)
{
    const QList<std::pair<QByteArray, QStringList>> rows = {
        {simpleGet, {"started", "head", "request"}},
        {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\nabc",
         {"started", "head", "continue", "request"}},
        {"GET / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\nabc",
         {"started", "head", "continue", "request"}},
        {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 0\r\n\r\n",
         {"started", "head", "request"}},
        {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 300000000\r\n\r\n",
         {"started", "head", "failed 413"}},
        {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nTransfer-Encoding: chunked\r\n\r\n",
         {"started", "head", "failed 501"}},
        {"BREW / HTTP/1.1\r\n\r\n", {"started", "failed 400"}},
    };
    for (const auto &[input, events] : rows) {
        SCOPED_TRACE(input.toStdString());
        ReaderHarness harness;
        harness.deliverAndSettle(input);
        EXPECT_EQ(harness.events, events);
    }
}

// The flag turns false on the first byte taken and only returns to true once the body is complete.
TEST_F(HttpRequestReaderTest, BetweenRequestsUntilTheFirstByteIsTaken)
{
    ReaderHarness harness;
    EXPECT_TRUE(harness.reader->isBetweenRequests());
    harness.deliverAndSettle("P");
    EXPECT_FALSE(harness.reader->isBetweenRequests());
    EXPECT_EQ(harness.events, QStringList{"started"});
    harness.deliverAndSettle("OST / HTTP/1.1\r\nContent-Length: 2\r\n\r\n");
    EXPECT_FALSE(harness.reader->isBetweenRequests());
    harness.deliverAndSettle("ab");
    EXPECT_TRUE(harness.reader->isBetweenRequests());
    EXPECT_EQ(harness.events, QStringList({"started", "head", "request"}));
}

// deliver() without settling shows the first request is produced during delivery itself, and each
// later one needs another event-loop turn. Request /1's 5-byte body swallows "GET /" and is
// dropped because its method is GET, so the next request begins at "POST".
TEST_F(HttpRequestReaderTest, PipelinedRequestsOnePerTurnInOrder)
{
    ReaderHarness harness;
    harness.device.deliver("GET /1 HTTP/1.1\r\nContent-Length: 5\r\n\r\nGET /"
                           "POST /2 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"
                           "GET /3 HTTP/1.1\r\n\r\n");
    EXPECT_EQ(harness.requests.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.requests.size(), 2u);
    QCoreApplication::processEvents();
    ASSERT_EQ(harness.requests.size(), 3u);
    // Settling confirms no fourth request was made from the leftover bytes.
    harness.settle();
    EXPECT_EQ(harness.requests.size(), 3u);
    EXPECT_EQ(harness.requests[0]->uri(), "/1");
    EXPECT_TRUE(harness.requests[0]->body().isEmpty());
    EXPECT_EQ(harness.requests[1]->uri(), "/2");
    EXPECT_EQ(harness.requests[1]->body(), "abc");
    EXPECT_EQ(harness.requests[2]->uri(), "/3");
    EXPECT_TRUE(harness.failures().isEmpty());
}

// While paused, no bytes are taken and no events fire. Resuming schedules parsing for a later turn
// instead of parsing inside setPaused.
TEST_F(HttpRequestReaderTest, PausedReaderTakesNothingUntilResumed)
{
    ReaderHarness harness;
    harness.reader->setPaused(true);
    harness.deliverAndSettle(simpleGet + simpleGet);
    EXPECT_TRUE(harness.events.isEmpty());
    EXPECT_EQ(harness.device.bytesAvailable(), 2 * simpleGet.size());

    // A receiver that pauses on each request holds the next one back.
    QObject::connect(harness.reader.get(),
                     &http_server_core_impl::HttpRequestStreamReader::httpRequestReady,
                     [&harness] { harness.reader->setPaused(true); });
    harness.reader->setPaused(false);
    EXPECT_TRUE(harness.events.isEmpty()) << "resuming parses in a later turn";
    harness.settle();
    EXPECT_EQ(harness.requests.size(), 1u);
    EXPECT_EQ(harness.device.bytesAvailable(), simpleGet.size());
    harness.reader->setPaused(false);
    harness.settle();
    EXPECT_EQ(harness.requests.size(), 2u);
    EXPECT_EQ(harness.device.bytesAvailable(), 0);
}

// A body draws memory as its bytes are read, never by its declared length
// (its buffer at most doubles at each step, and is what the account holds).
// When the budget refuses more, reading pauses with the rest left in the
// socket, and goes on once memory has been given back.
TEST_F(HttpRequestReaderTest, BodyDrawsAsItArrivesAndPausesWhileTheBudgetRefuses)
{
    constexpr qint64 kibibyte = 1024;
    HttpServerLimits limits;
    limits.memoryBudgetBytes = 4 * 1024 * kibibyte;
    ReaderHarness harness(limits);
    const qint64 bodySize = 2 * 1024 * kibibyte;
    harness.deliverAndSettle("POST / HTTP/1.1\r\nContent-Length: " + QByteArray::number(bodySize)
                             + "\r\n\r\n");
    // The head alone draws nothing, even though 2 MiB is declared.
    EXPECT_EQ(harness.budget->used(), 0);

    const QByteArray body(bodySize, 'b');
    harness.deliverAndSettle(body.left(100 * kibibyte));
    EXPECT_EQ(harness.device.bytesAvailable(), 0);
    EXPECT_GE(harness.account.held(), 100 * kibibyte);
    EXPECT_LE(harness.account.held(), 200 * kibibyte);

    // Another connection spends the rest: the body, a large holder by now,
    // takes nothing more.
    MemoryBudgetAccount other(harness.budget, nullptr);
    other.settle(limits.memoryBudgetBytes);
    const qint64 held = harness.account.held();
    // Delivering held more bytes fills the existing buffer up to its size held, leaving exactly
    // 100 KiB that would need growth. That growth is refused once, and those bytes stay unread.
    harness.deliverAndSettle(body.mid(100 * kibibyte, held));
    EXPECT_EQ(harness.device.bytesAvailable(), 100 * kibibyte);
    EXPECT_EQ(harness.account.held(), held);
    EXPECT_EQ(harness.budget->refusalCount(), 1);

    other.giveBack(limits.memoryBudgetBytes);
    // Giving memory back resumes reading without any new delivery, so the reader must be woken by
    // the budget.
    EXPECT_TRUE(test_support::waitUntil([&] { return harness.device.bytesAvailable() == 0; }));
    harness.deliverAndSettle(body.mid(100 * kibibyte + held));
    ASSERT_EQ(harness.requests.size(), 1u);
    EXPECT_EQ(harness.lastRequest()->body(), body);
    // The account ends at exactly the body size, so the last growth stops at the declared length
    // rather than doubling past it.
    EXPECT_EQ(harness.account.held(), bodySize);
    EXPECT_EQ(harness.events, QStringList({"started", "head", "request"}));
}

// Bytes already in the device at construction are parsed, but only in a later turn, not inside the
// constructor.
TEST_F(HttpRequestReaderTest, ParsesBytesReceivedBeforeTheReaderExisted)
{
    ReaderHarness harness({}, simpleGet);
    EXPECT_TRUE(harness.events.isEmpty());
    harness.settle();
    EXPECT_EQ(harness.events, QStringList({"started", "head", "request"}));
}

} // namespace
