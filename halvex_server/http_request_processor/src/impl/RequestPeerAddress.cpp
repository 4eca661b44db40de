/*
 * Finds the peer address of a request from the socket that carries it.
 */
#include "impl/RequestPeerAddress.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include <QAbstractSocket>

namespace http_request_processor_impl {

QHostAddress peerAddressOf(const HttpRequestContext &context)
{
    const auto *socket = qobject_cast<const QAbstractSocket *>(context.request()->device());
    // A device that is not a socket also gives a null address.
    return socket ? socket->peerAddress() : QHostAddress();
}

} // namespace http_request_processor_impl
