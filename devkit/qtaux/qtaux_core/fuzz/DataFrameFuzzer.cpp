// Feeds arbitrary bytes, in chunks whose sizes come from the input, to the
// frame reader the way a connection does, and checks every frame it returns
// writes back to bytes the reader takes again.
#include "serialization/DataFrame.h"

#include <QtGlobal>

#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    if (size < 1)
        return 0;
    const qsizetype chunk = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QByteArray buffer;
    for (qsizetype offset = 0; offset < stream.size(); offset += chunk) {
        buffer.append(stream.mid(offset, chunk));
        for (;;) {
            const DataFrame frame = DataFrame::readFrom(&buffer, 1024);
            if (frame.isNull())
                break;
            QByteArray again = frame.toByteArray();
            if (DataFrame::readFrom(&again, 1024).data() != frame.data() || !again.isEmpty())
                std::abort();
        }
        // Junk without a signature is never kept beyond what may begin one.
        if (!buffer.contains(DataFrame::signature())) {
            (void)DataFrame::readFrom(&buffer, 1024);
            if (buffer.size() >= DataFrame::signature().size())
                std::abort();
        }
    }
    return 0;
}
