#pragma once

#include "messages/text_messages/TextMessagePagesRequest.h"
#include "messages/text_messages/TextMessagePagesResponse.h"

#include "entity_sets/EntityIdToLastModifiedMap.h"

#include <QObject>
#include <QRunnable>

namespace network_message_processor_impl {

// Cuts a room's message ids into checksummed pages on the thread pool.
// Works on its own copies only; the pool deletes it after run().
class CreateTextMessagePagesResponseTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    CreateTextMessagePagesResponseTask(const client_server_protocol::TextMessagePagesRequest &request,
                                       const persistent_data_entities::EntityIdToLastModifiedMap &map);

    void run() override;

signals:
    // Emitted on the pool thread; the receiver gets its own copy.
    void done(const client_server_protocol::TextMessagePagesResponse &response);

private:
    client_server_protocol::TextMessagePagesRequest m_request;
    persistent_data_entities::EntityIdToLastModifiedMap m_map;
};

} // namespace network_message_processor_impl
