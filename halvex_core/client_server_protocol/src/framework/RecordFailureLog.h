#pragma once

#include "serialization/ArgList.h"

#include <QString>

namespace client_server_protocol {

// The two ways a record or collection body reports bytes it cannot read.
enum class RecordFailureLog {
    // "Cannot create ArgList from QByteArray", or the reader's text naming
    // the first entry that could not be read.
    ReaderText,
    // "Cannot create args", or "Wrong args:" with the head of the list's text
    // and its full length.
    WrongArgs,
    // Nothing: the caller reports the failure in its own words.
    Silent,
};

// Logs at critical level that the bytes are no ArgList.
void logUnparsableRecord(RecordFailureLog style);
// Logs at critical level that an entry of the list could not be read.
void logUnreadableRecord(RecordFailureLog style, const ArgList &args,
                         const QString &readerErrorText);

// Parses the bytes, logging in the given style when they are no ArgList.
bool parseRecordArgs(const QByteArray &bytes, RecordFailureLog style, ArgList *out);

} // namespace client_server_protocol
