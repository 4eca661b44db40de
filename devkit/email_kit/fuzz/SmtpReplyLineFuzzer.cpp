// Feeds arbitrary server bytes to the reply-line reader as one read: every
// line it hands on must carry a code from 200 to 599, and once it gave up on
// an overlong line it must hand on nothing more.
#include "impl/SmtpLineReader.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    [[maybe_unused]] static const QtMessageHandler previous = qInstallMessageHandler(silence);
    using email_kit_impl::SmtpLine;
    using email_kit_impl::SmtpLineReader;

    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    SmtpLineReader reader(&device, nullptr);
    bool isOverflowed = false;
    QObject::connect(&reader, &SmtpLineReader::lineTooLong, [&] { isOverflowed = true; });
    QObject::connect(&reader, &SmtpLineReader::ready, [&](const SmtpLine &line) {
        if (isOverflowed || !line.isValid() || line.code() < 200 || line.code() > 599)
            std::abort();
        if (!line.isLast() && line.firstWord().isEmpty())
            std::abort();
    });
    QMetaObject::invokeMethod(&reader, "onDeviceReadyRead", Qt::DirectConnection);
    return 0;
}
