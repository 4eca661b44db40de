#pragma once

#include <QByteArray>

namespace http_request_processor_impl {

// Strict hex of a credential (a session id or an access token): an even
// number of hex digits of either case, nothing else. On failure *out is left
// alone and nothing is logged: the text must not reach a log line, so the
// caller logs what it may (the text's length).
bool decodeSecretHex(const QByteArray &hex, QByteArray *out);

} // namespace http_request_processor_impl
