#include "framework/DecodeFailureLog.h"

#include <QDebug>

namespace client_server_protocol {

void logDecodeFailure(NetworkMessageType type, DecodeFailureLog style, const ArgList &args,
                      const QString &readerErrorText)
{
    const QByteArray function = "client_server_protocol::" + type.name().toLatin1() + "::fromArgs";
    QMessageLogger logger(__FILE__, __LINE__, function.constData());
    if (style == DecodeFailureLog::ReaderErrorText)
        logger.critical() << readerErrorText;
    else
        logger.critical() << "Wrong args:" << args.toString();
}

} // namespace client_server_protocol
