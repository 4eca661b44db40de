/*
 * Reads a room's whole id-to-last-modified map on the calling thread. It then hands the map, with
 * the request, to a pool task that builds the pages response and reports back through its done
 * signal.
 */
#include "impl/handlers/TextMessagePagesRequestHandler.h"

#include "impl/handlers/CreateTextMessagePagesResponseTask.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include <QThreadPool>

namespace network_message_processor_impl {

using namespace client_server_protocol;

void TextMessagePagesRequestHandler::process()
{
    auto *task = new CreateTextMessagePagesResponseTask(
            request(), engine()->textMessageEngine()->textMessageIdToLastModifiedMap(request().roomId()));
    // With this as the context object, the lambda runs in the handler's thread, and the connection
    // is dropped if the handler is destroyed first.
    connect(task, &CreateTextMessagePagesResponseTask::done, this,
            [this](const TextMessagePagesResponse &response) {
                finalize(new TextMessagePagesResponse(response));
            });
    QThreadPool::globalInstance()->start(task, 0);
}

} // namespace network_message_processor_impl
