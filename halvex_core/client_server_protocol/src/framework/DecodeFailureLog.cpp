/*
 * Writes the critical log line for a message body that its class cannot read. It logs either the
 * reader's error text or an excerpt of the args, with text and bytes hidden or shown.
 */
#include "framework/DecodeFailureLog.h"

#include <QDebug>

namespace client_server_protocol {

void logDecodeFailure(NetworkMessageType type, DecodeFailureLog style, const ArgList &args,
                      const QString &readerErrorText, bool hideTextAndBytes)
{
    const QByteArray function = "client_server_protocol::" + type.name().toLatin1() + "::fromArgs";
    // The logger keeps only function's constData pointer, so function must stay alive as long as
    // the logger does.
    QMessageLogger logger(__FILE__, __LINE__, function.constData());
    if (style == DecodeFailureLog::ReaderErrorText)
        logger.critical() << readerErrorText;
    else if (hideTextAndBytes)
        logger.critical() << "Wrong args:" << args.toStringExcerptHidingContent();
    else
        logger.critical() << "Wrong args:" << args.toStringExcerpt();
}

} // namespace client_server_protocol
