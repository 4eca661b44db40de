// Feeds an upload whose body is arbitrary bytes, in chunks whose size comes
// from the input, and checks each part the reader returns: its data holds no
// delimiter (one would have ended it) and comes from the body, the limits
// hold, and no part file outlives its request, whether the upload succeeded
// or failed.
#include "../tests/ReaderHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Open files in the folder, named or not: Linux gives a temporary file a
// name only when asked for it.
int openFilesIn(const QString &folder)
{
    const QString prefix = QDir(folder).canonicalPath() + u'/';
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &descriptor :
         descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        count += descriptor.symLinkTarget().startsWith(prefix) ? 1 : 0;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "MultipartBodyReaderFuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir folder;
    qInstallMessageHandler(quiet);
    if (size < 1)
        return 0;
    const qsizetype chunk = qsizetype(1) << (data[0] % 16);
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray stream = "POST /upload HTTP/1.1\r\n"
                              "Content-Type: multipart/form-data; boundary=XyZ\r\n\r\n"
        + body;
    HttpServerLimits limits;
    limits.maxMultipartBodySize = 32768;
    limits.maxMultipartParts = 8;
    limits.temporaryDirectory = folder.path();

    {
        ReaderHarness harness(limits);
        for (qsizetype offset = 0; offset < stream.size(); offset += chunk)
            harness.deliverAndSettle(stream.mid(offset, chunk));
        check(harness.failures().size() <= 1);
        if (!harness.requests.empty()) {
            const HttpMultipartFormData &form = harness.requests.front()->multipartFormData();
            check(form.parts().size() <= limits.maxMultipartParts);
            for (const HttpMultipartPart &part : form.parts()) {
                check(part.body() && part.body()->open(QIODevice::ReadOnly));
                const QByteArray partData = part.body()->readAll();
                part.body()->close();
                check(!partData.contains("\r\n--XyZ\r\n") && !partData.contains("\r\n--XyZ--\r\n"));
                check(body.contains(partData));
            }
        }
    }
    check(openFilesIn(folder.path()) == 0);
    return 0;
}
