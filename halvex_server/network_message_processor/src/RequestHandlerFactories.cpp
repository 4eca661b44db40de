/*
 * Turns a client request into a handler through the request table, keyed by the request's type.
 * Each row names the stage its type belongs to and the function that builds its handler. The two
 * public factories differ only in the stage they ask for and the context they set on the handler
 * they get.
 */
#include "RequestHandlerFactories.h"

#include "RequestHandler.h"
#include "impl/RequestTable.h"

#include "framework/Request.h"

namespace network_message_processor {

using network_message_processor_impl::RequestRow;
using network_message_processor_impl::RequestStage;

namespace {

RequestHandler *makeHandler(const client_server_protocol::Request &request, RequestStage stage)
{
    const RequestRow *row = network_message_processor_impl::requestRowOf(request.type());
    // A type with no row, a row of the other stage or a row without a builder all give null, so
    // the before-login factory never builds an after-login handler and the other way round.
    if (!row || row->stage != stage || !row->makeHandler)
        return nullptr;
    return row->makeHandler(request);
}

} // namespace

RequestHandler *createBeforeLoginRequestHandler(const client_server_protocol::Request &request,
                                                halvex_server_core::HalvexServer *server,
                                                const QByteArray &connectionId)
{
    RequestHandler *handler = makeHandler(request, RequestStage::BeforeLogin);
    if (handler)
        handler->setContext(-1, server, connectionId, QByteArray());
    return handler;
}

RequestHandler *createAfterLoginRequestHandler(const client_server_protocol::Request &request,
                                               qint64 userId, const QByteArray &userSessionId,
                                               halvex_server_core::HalvexServer *server,
                                               const QByteArray &connectionId)
{
    RequestHandler *handler = makeHandler(request, RequestStage::AfterLogin);
    if (handler)
        handler->setContext(userId, server, connectionId, userSessionId);
    return handler;
}

} // namespace network_message_processor
