/*
 * Writes the critical log lines for each failure style and parses record bytes using them. Silent
 * writes nothing, because neither log function has a branch for it.
 */
#include "framework/RecordFailureLog.h"

#include <QDebug>

namespace client_server_protocol {

void logUnparsableRecord(RecordFailureLog style)
{
    if (style == RecordFailureLog::ReaderText)
        qCritical() << QStringLiteral("Cannot create ArgList from QByteArray");
    else if (style == RecordFailureLog::WrongArgs)
        qCritical() << "Cannot create args";
}

void logUnreadableRecord(RecordFailureLog style, const ArgList &args,
                         const QString &readerErrorText)
{
    if (style == RecordFailureLog::ReaderText)
        qCritical() << readerErrorText;
    else if (style == RecordFailureLog::WrongArgs)
        qCritical() << "Wrong args:" << args.toStringExcerpt();
}

bool parseRecordArgs(const QByteArray &bytes, RecordFailureLog style, ArgList *out)
{
    // The log line comes only from here, in the caller's style, so callers do not log the parse
    // failure again.
    if (ArgList::fromByteArray(bytes, out))
        return true;
    logUnparsableRecord(style);
    return false;
}

} // namespace client_server_protocol
