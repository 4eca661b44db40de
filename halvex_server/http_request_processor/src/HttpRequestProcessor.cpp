/*
 * Factory for the HTTP face: create returns the implementation class, so callers depend only on
 * the abstract interface.
 */
#include "HttpRequestProcessor.h"

#include "impl/HttpRequestProcessorImpl.h"

HttpRequestProcessor *HttpRequestProcessor::create(
        halvex_server_core::HalvexServer *server,
        network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
        const QString &webRootDir, QObject *parent)
{
    // parent becomes the QObject parent.
    return new http_request_processor_impl::HttpRequestProcessorImpl(server, networkMessageProcessor,
                                                                     webRootDir, parent);
}
