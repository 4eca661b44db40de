// Feeds arbitrary bytes, in chunks whose size comes from the input, to the
// request reader the way a socket does, and checks that it keeps its bounds:
// unread bytes never pile up in the socket while it runs, it fails at most
// once and takes nothing after, and no request exceeds the limits.
#include "../tests/ReaderHarness.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

HttpServerLimits smallLimits()
{
    static QTemporaryDir folder;
    HttpServerLimits limits;
    limits.maxBodySize = 4096;
    limits.maxMultipartBodySize = 16384;
    limits.maxMultipartParts = 4;
    limits.temporaryDirectory = folder.path();
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "HttpRequestReaderFuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler(quiet);
    if (size < 1)
        return 0;
    const qsizetype chunk = qsizetype(1) << (data[0] % 16);
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const HttpServerLimits limits = smallLimits();

    ReaderHarness harness(limits);
    for (qsizetype offset = 0; offset < stream.size(); offset += chunk) {
        const qsizetype eventsBefore = harness.events.size();
        const bool hadFailed = !harness.failures().isEmpty();
        harness.deliverAndSettle(stream.mid(offset, chunk));
        check(harness.failures().size() <= 1);
        if (hadFailed) {
            check(harness.events.size() == eventsBefore);
            continue;
        }
        // What waits unread can only be the start of a multipart delimiter.
        if (harness.failures().isEmpty())
            check(harness.device.bytesAvailable() <= HttpServerLimits::maxLineSize + 8);
    }
    for (const std::unique_ptr<HttpRequest> &request : harness.requests) {
        check(request->body().size() <= limits.maxBodySize);
        check(request->multipartFormData().parts().size() <= limits.maxMultipartParts);
        qint64 formSize = 0;
        for (const HttpMultipartPart &part : request->multipartFormData().parts())
            formSize += part.body()->size();
        check(formSize <= limits.maxMultipartBodySize);
    }
    return 0;
}
