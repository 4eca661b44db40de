#pragma once

#include <QHostAddress>

class HttpRequestContext;

namespace http_request_processor_impl {

// The address of the peer that sent the context's request; null once its
// socket has gone.
QHostAddress peerAddressOf(const HttpRequestContext &context);

} // namespace http_request_processor_impl
