#pragma once

#include "framework/NetworkMessageType.h"

#include "serialization/ArgList.h"

#include <QList>
#include <QString>

namespace client_server_protocol {

enum class DecodeFailureLog {
    WrongArgs, // "Wrong args:" and the head of the body's text, with its full length
    ReaderErrorText, // only the text of the first entry that could not be read
};

// The critical line of a body that its class cannot read, logged in the name
// of that class's fromArgs. With hideTextAndBytes, strings, byte arrays and
// nested lists show only their type and size.
void logDecodeFailure(NetworkMessageType type, DecodeFailureLog style, const ArgList &args,
                      const QString &readerErrorText, bool hideTextAndBytes);

} // namespace client_server_protocol
