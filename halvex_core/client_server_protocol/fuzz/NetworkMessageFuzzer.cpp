// Decodes arbitrary bytes as a protocol message; whatever decodes must print,
// copy and encode again without fault, and the copy must encode the same.
#include "framework/NetworkMessage.h"

#include <QtGlobal>

#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::unique_ptr<client_server_protocol::NetworkMessage> message =
            client_server_protocol::NetworkMessage::createFromByteArray(bytes);
    if (!message)
        return 0;
    (void)message->toString();
    const std::unique_ptr<client_server_protocol::NetworkMessage> copy = message->clone();
    if (!copy || copy->toByteArray(false) != message->toByteArray(false))
        std::abort();
    return 0;
}
