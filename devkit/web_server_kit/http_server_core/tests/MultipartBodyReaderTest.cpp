/*
 * Drives multipart/form-data uploads through a request reader on a fake device and checks how the
 * body is split into parts: each part's headers, its disposition parameters and the data kept in a
 * file per part. Tables of accepted bodies are replayed whole, byte by byte and split at every
 * offset, so the result must not depend on how the bytes arrive. Other tests pin the refusals and
 * their status codes, the size and part-count limits, the lookahead window, a request that follows
 * the upload, 100-continue, and when part files exist, hold descriptors or are removed.
 */
#include "OpenFiles.h"
#include "ReaderHarness.h"

#include "HttpMultipartFormData.h"
#include "impl/MultipartBodyReader.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

namespace {

using Pairs = QList<HttpNameValuePair>;

// One part as the reader should give it: header pairs in arrival order, the parameters taken from
// Content-Disposition, and the bytes of its file.
struct ExpectedPart
{
    Pairs headers;
    Pairs dispositionParameters;
    QByteArray data;
};

// A named body the reader accepts and the parts it must yield, in order.
struct AcceptedBodyRow
{
    const char *name;
    QByteArray body;
    QList<ExpectedPart> parts;
};

// A form upload whose body is given whole, boundary "XyZ" unless another
// Content-Type is given.
QByteArray upload(const QByteArray &body,
                  const QByteArray &contentType = "multipart/form-data; boundary=XyZ")
{
    // No Content-Length is sent, so the reader must find the body's end from the close delimiter
    // alone.
    return "POST /upload HTTP/1.1\r\nContent-Type: " + contentType + "\r\n\r\n" + body;
}

// Reads a part's file only while it is closed: a part left open yields "<no closed body>" and
// fails the comparison. The file is closed again afterwards, so the descriptor counts stay as they
// were.
QByteArray contents(const HttpMultipartPart &part)
{
    QFile *body = part.body();
    if (!body || body->isOpen() || !body->open(QIODevice::ReadOnly))
        return "<no closed body>";
    const QByteArray bytes = body->readAll();
    body->close();
    return bytes;
}

class MultipartBodyReaderTest : public test_support::LogCapturingTest
{
protected:
    // Checks that exactly one request came out with exactly the expected parts, that the multipart
    // body was not also kept as the plain body, and that the device was read to its end.
    void expectParts(const ReaderHarness &harness, const QList<ExpectedPart> &expected)
    {
        // The events are joined into the message to show which signals fired when no request, or
        // more than one, came out.
        ASSERT_EQ(harness.requests.size(), 1u) << harness.events.join(", ").toStdString();
        const HttpMultipartFormData &form = harness.lastRequest()->multipartFormData();
        EXPECT_EQ(form.boundary(), "XyZ");
        ASSERT_EQ(form.parts().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(form.parts().at(i).headers().pairs(), expected.at(i).headers);
            EXPECT_EQ(form.parts().at(i).dispositionParameters(),
                      expected.at(i).dispositionParameters);
            EXPECT_EQ(contents(form.parts().at(i)), expected.at(i).data);
        }
        EXPECT_TRUE(harness.lastRequest()->body().isEmpty());
        EXPECT_EQ(harness.device.bytesAvailable(), 0);
    }

    // The part files with a name on disk (Linux gives a temporary file a
    // name only when asked for it: the one being written has none).
    int temporaryFiles()
    {
        // Hidden is included so that files whose names begin with a dot are counted too.
        return int(QDir(tempPath()).entryList(QDir::Files | QDir::Hidden).size());
    }

    // The part files holding a descriptor: open files in the temporary
    // folder.
    int openTemporaryFiles() { return openFilesIn(tempPath()); }

    // Part files go to the test's own temporary folder, so the counts below look only at that
    // folder.
    HttpServerLimits limitsInTempPath()
    {
        HttpServerLimits limits;
        limits.temporaryDirectory = tempPath();
        return limits;
    }
};

// In the second row only the last CR LF before the delimiter belongs to it, so "first\r\n" keeps
// one. In the parameter row, filename is dropped because its value holds '=', other keeps only
// what precedes ';', and the spaced parameter keeps its letters with every quote removed. The last
// row's near-misses are one dash, another boundary, a byte after the boundary, a single '-', '--'
// then a byte, and CR CR in place of CR LF: none of them ends the part.
const QList<AcceptedBodyRow> acceptedRows = {
    {"one file part",
     "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a b.txt\"\r\n"
     "Content-Type: text/plain\r\n\r\nhello\r\n--XyZ--\r\n",
     {{{{"Content-Disposition", "form-data; name=\"file\"; filename=\"a b.txt\""},
        {"Content-Type", "text/plain"}},
       {{"name", "file"}, {"filename", "a b.txt"}},
       "hello"}}},
    {"two parts; the CR LF before a delimiter is not data",
     "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nfirst\r\n\r\n--XyZ\r\n"
     "Content-Disposition: form-data; name=\"b\"\r\n\r\nsecond\r\n--XyZ--\r\n",
     {{{{"Content-Disposition", "form-data; name=\"a\""}}, {{"name", "a"}}, "first\r\n"},
      {{{"Content-Disposition", "form-data; name=\"b\""}}, {{"name", "b"}}, "second"}}},
    {"no headers, no data",
     "--XyZ\r\n\r\nunnamed\r\n--XyZ\r\nX-A: b\r\n\r\n\r\n--XyZ--\r\n",
     {{{}, {}, "unnamed"}, {{{"X-A", "b"}}, {}, ""}}},
    {"disposition parameters: '=' drops, ';' cuts, quotes go",
     "--XyZ\r\nContent-Disposition: form-data; name=\"q\"; filename=\"x=y\"; "
     "other=\"c;d\";  quoted = \"a\"b\" \r\n\r\n\r\n--XyZ--\r\n",
     {{{{"Content-Disposition",
         "form-data; name=\"q\"; filename=\"x=y\"; other=\"c;d\";  quoted = \"a\"b\" "}},
       {{"name", "q"}, {"other", "c"}, {"quoted", "ab"}},
       ""}}},
    {"what only looks like a delimiter is data",
     "--XyZ\r\n\r\nx\r\n-y\r\n--abc\r\n--XyZX\r\n--XyZ-\r\n--XyZ--X\r\n--XyZ\r\r\r\n--XyZ--\r\n",
     {{{}, {}, "x\r\n-y\r\n--abc\r\n--XyZX\r\n--XyZ-\r\n--XyZ--X\r\n--XyZ\r\r"}}},
};

// Each row is read once from a single delivery and once one byte per delivery, each delivery
// settled before the next.
TEST_F(MultipartBodyReaderTest, ReadsPartsWholeAndByteByByte)
{
    for (const AcceptedBodyRow &row : acceptedRows) {
        SCOPED_TRACE(row.name);
        ReaderHarness whole;
        whole.deliverAndSettle(upload(row.body));
        expectParts(whole, row.parts);

        ReaderHarness byteByByte;
        byteByByte.deliverByteByByte(upload(row.body));
        expectParts(byteByByte, row.parts);
    }
}

TEST_F(MultipartBodyReaderTest, BodySplitAtEveryPosition)
{
    for (const AcceptedBodyRow &row : acceptedRows) {
        SCOPED_TRACE(row.name);
        const QByteArray request = upload(row.body);
        // Every split leaves at least one byte on each side, from inside the request line up to
        // the final LF.
        for (qsizetype split = 1; split < request.size(); ++split) {
            SCOPED_TRACE(split);
            ReaderHarness harness;
            harness.deliverAndSettle(request.first(split));
            // While any byte is still missing, even the closing LF, no request may be announced.
            EXPECT_TRUE(harness.requests.empty());
            harness.deliverAndSettle(request.sliced(split));
            expectParts(harness, row.parts);
        }
    }
}

TEST_F(MultipartBodyReaderTest, DataLargerThanTheLookaheadWindow)
{
    // Random bytes with CRs, near-misses of the delimiter and, in the second
    // part, a near-miss and then the delimiter cut by the window's end.
    const qsizetype window = http_server_core_impl::MultipartBodyReader::windowSize;
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator random(29);
    // One and a half windows, so the first part's data is longer than the window.
    QByteArray first(3 * window / 2, Qt::Uninitialized);
    for (char &byte : first)
        byte = char(random.bounded(256));
    // From offset 1000, every 70001 bytes, eight bytes are overwritten with CR LF, "--XyZ" and
    // '_': a delimiter spoiled by its last byte.
    for (qsizetype at = 1000; at + 8 < first.size(); at += 70001)
        first.replace(at, 8, "\r\n--XyZ_");
    const QByteArray partHead = "--XyZ\r\n\r\n";
    QByteArray second = QByteArray(window - 12, 's') + "\r\n--XyZ-";
    // (window - 12) 's' bytes plus the 8-byte near-miss make window - 4, and the resize adds one
    // 't', so the real delimiter that follows starts window - 3 bytes into the part's data.
    second.resize(window - 3, 't');

    const QByteArray request
        = upload(partHead + first + "\r\n" + partHead + second + "\r\n--XyZ--\r\n");
    // Neither part has headers, and every planted near-miss must come back as data.
    const QList<ExpectedPart> expected = {{{}, {}, first}, {{}, {}, second}};
    ReaderHarness whole;
    whole.deliverAndSettle(request);
    expectParts(whole, expected);

    ReaderHarness pieces;
    // Deliveries of 100003 bytes, the last one shorter, each settled before the next.
    for (qsizetype at = 0; at < request.size(); at += 100003)
        pieces.deliverAndSettle(request.mid(at, 100003));
    expectParts(pieces, expected);
}

TEST_F(MultipartBodyReaderTest, RefusesBadBodies)
{
    HttpServerLimits limits;
    limits.maxMultipartBodySize = 1000;
    // Refused with 400: a preamble, another boundary, a space or a bare LF after the first
    // delimiter, a quoted boundary, a boundary holding a CR, a header without a colon, and a
    // header ended by a bare LF. A 40000-byte header line gets 431. A declared Content-Length of
    // 1001 over the limit of 1000 gets 413 from the head alone.
    const QList<std::pair<QByteArray, int>> rows = {
        {upload("preamble\r\n--XyZ\r\n\r\nx\r\n--XyZ--\r\n"), 400},
        {upload("--XyW\r\n\r\nx\r\n--XyZ--\r\n"), 400},
        {upload("--XyZ \r\n\r\nx\r\n--XyZ--\r\n"), 400},
        {upload("--XyZ\n\r\nx\r\n--XyZ--\r\n"), 400},
        {upload("--XyZ\r\n\r\nx\r\n--XyZ--\r\n", "multipart/form-data; boundary=\"XyZ\""), 400},
        {upload("--a\rb\r\n\r\nx\r\n--a\rb--\r\n", "multipart/form-data; boundary=a\rb"), 400},
        {upload("--XyZ\r\nNoColon\r\n\r\nx\r\n--XyZ--\r\n"), 400},
        {upload("--XyZ\r\nX-A: b\n\r\nx\r\n--XyZ--\r\n"), 400},
        {upload("--XyZ\r\nX-Long: " + QByteArray(40000, 'l') + "\r\n\r\nx\r\n--XyZ--\r\n"), 431},
        {"POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
         "Content-Length: 1001\r\n\r\n",
         413},
    };
    for (const auto &[request, status] : rows) {
        SCOPED_TRACE(request.left(150).toStdString());
        ReaderHarness harness(limits);
        harness.deliverAndSettle(request);
        // Exactly one failure, with the row's status.
        EXPECT_EQ(harness.failures(), QStringList{QStringLiteral("failed %1").arg(status)});
        EXPECT_TRUE(harness.requests.empty());
    }
}

TEST_F(MultipartBodyReaderTest, SizeAndPartLimitsAtTheirEdges)
{
    const QByteArray part = "--XyZ\r\n\r\ndata\r\n";
    const QByteArray body = part + part + "--XyZ--\r\n";
    struct Row
    {
        const char *name;
        qint64 maxBodySize;
        int maxParts;
        int status; // 0: accepted
    };
    // Each part is 15 bytes and the close delimiter with its CR LF is 9, so body.size() is 39: a
    // limit of 39 accepts, 38 gives 413. Likewise a limit of two parts accepts and one gives 413.
    const QList<Row> rows = {
        {"size at the limit", body.size(), 2, 0},
        {"size one over", body.size() - 1, 2, 413},
        {"parts at the limit", body.size(), 2, 0},
        {"one part too many", body.size(), 1, 413},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HttpServerLimits limits;
        limits.maxMultipartBodySize = row.maxBodySize;
        limits.maxMultipartParts = row.maxParts;
        ReaderHarness harness(limits);
        harness.deliverAndSettle(upload(body));
        if (row.status == 0)
            expectParts(harness, {{{}, {}, "data"}, {{}, {}, "data"}});
        else
            EXPECT_EQ(harness.failures(),
                      QStringList{QStringLiteral("failed %1").arg(row.status)});
    }
}

TEST_F(MultipartBodyReaderTest, BytesAfterTheCloseDelimiterAreTheNextRequest)
{
    ReaderHarness harness;
    harness.deliverAndSettle(upload("--XyZ\r\n\r\nx\r\n--XyZ--\r\n")
                             + "GET /next HTTP/1.1\r\n\r\n");
    ASSERT_EQ(harness.requests.size(), 2u);
    EXPECT_EQ(harness.requests[0]->multipartFormData().parts().size(), 1);
    EXPECT_EQ(harness.requests[1]->uri(), "/next");
    EXPECT_TRUE(harness.failures().isEmpty());
}

TEST_F(MultipartBodyReaderTest, ContinueExpectedForAnUpload)
{
    ReaderHarness harness;
    harness.deliverAndSettle("POST / HTTP/1.1\r\nExpect: 100-continue\r\n"
                             "Content-Type: multipart/form-data; boundary=XyZ\r\n\r\n");
    // With Expect: 100-continue, "continue" follows "head" before any body byte has arrived.
    EXPECT_EQ(harness.events, QStringList({"started", "head", "continue"}));
}

TEST_F(MultipartBodyReaderTest, PartFileThatCannotBeCreatedIsAServerError)
{
    // A plain file stands where the part folder's parent should be, so neither the folder nor any
    // part file can be made under it.
    QFile blocker(tempPath() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    HttpServerLimits limits;
    limits.temporaryDirectory = blocker.fileName() + "/parts";
    ReaderHarness harness(limits);
    harness.deliverAndSettle(upload("--XyZ\r\n\r\nx\r\n--XyZ--\r\n"));
    // A part file that cannot be made is a 500, not a 4xx, and one critical log line reports it.
    EXPECT_EQ(harness.failures(), QStringList{"failed 500"});
    EXPECT_EQ(criticalCountStartingWith("Cannot create a temporary file for a form part:"), 1);
}

// A finished part's file stays on disk without a descriptor.
TEST_F(MultipartBodyReaderTest, FilesLiveWithTheRequestAndGoOnFailure)
{
    // Each part has an empty header block and 700000 data bytes.
    const QByteArray part = "--XyZ\r\n\r\n" + QByteArray(700000, 'd') + "\r\n";
    {
        ReaderHarness harness(limitsInTempPath());
        harness.deliverAndSettle(upload(part + part + "--XyZ--\r\n"));
        ASSERT_EQ(harness.requests.size(), 1u);
        // After success both part files are on disk and none holds a descriptor.
        EXPECT_EQ(temporaryFiles(), 2);
        EXPECT_EQ(openTemporaryFiles(), 0);
        // Destroying the requests removes their files.
        harness.requests.clear();
        EXPECT_EQ(temporaryFiles(), 0);
    }

    // One part complete, one half-written, then a third beyond the limit.
    HttpServerLimits limits = limitsInTempPath();
    // Two parts are allowed, so a third part is what gives the 413.
    limits.maxMultipartParts = 2;
    ReaderHarness harness(limits);
    // The first part is complete and the second is cut 600000 bytes in.
    harness.deliverAndSettle(upload(part + part.first(600000)));
    // The finished part has a name and no descriptor; the part being written has a descriptor but
    // no name, so each count is one.
    EXPECT_EQ(temporaryFiles(), 1);
    EXPECT_EQ(openTemporaryFiles(), 1);
    // The rest of the second part, then a whole third part, which goes over maxMultipartParts.
    harness.deliverAndSettle(part.sliced(600000) + part);
    EXPECT_EQ(harness.failures(), QStringList{"failed 413"});
    EXPECT_EQ(temporaryFiles(), 0);
    EXPECT_EQ(openTemporaryFiles(), 0);
    // The failure removes both files, the finished one and the half-written one, and leaves
    // nothing else in the folder.
    EXPECT_TRUE(QDir(tempPath()).isEmpty());
}

} // namespace
