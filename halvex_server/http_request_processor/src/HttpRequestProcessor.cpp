#include "HttpRequestProcessor.h"

#include "impl/HttpRequestProcessorImpl.h"

// No route runs a protocol request yet, so request processing is not kept.
HttpRequestProcessor *HttpRequestProcessor::create(halvex_server_core::HalvexServer *server,
                                                   network_message_processor::NetworkMessageProcessor *,
                                                   const QString &webRootDir, QObject *parent)
{
    return new http_request_processor_impl::HttpRequestProcessorImpl(server, webRootDir, parent);
}
