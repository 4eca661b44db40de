/*
 * Holds its own copies of the request and of the id-to-last-modified map. When the pool runs it,
 * it turns the map into pages of the requested size and emits them in one response.
 */
#include "impl/handlers/CreateTextMessagePagesResponseTask.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

CreateTextMessagePagesResponseTask::CreateTextMessagePagesResponseTask(
        const TextMessagePagesRequest &request, const persistent_data_entities::EntityIdToLastModifiedMap &map)
    : m_request(request)
    , m_map(map)
{
    // The pool deletes the task once run() returns, so nothing else may delete it or keep a
    // pointer to it.
    setAutoDelete(true);
}

void CreateTextMessagePagesResponseTask::run()
{
    emit done(TextMessagePagesResponse(m_request.requestId(), m_request.roomId(),
                                       m_map.toEntityPageList(qint64(m_request.textMessagesPerPage()))));
}

} // namespace network_message_processor_impl

#include "moc_CreateTextMessagePagesResponseTask.cpp"
