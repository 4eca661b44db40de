#include "impl/handlers/TextMessagesRequestHandler.h"

#include "impl/handlers/TextMessagesWithAttachments.h"

#include "messages/text_messages/TextMessagesResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include <algorithm>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// A frame may name a million ids; more messages than this never fit into
// one answer, so no more are read. The answer goes in ascending id order, so
// the lowest ids are the ones read.
constexpr qsizetype maxReadTextMessages = 10000;

QList<qint64> lowestDistinctIds(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.size() > maxReadTextMessages)
        ids.resize(maxReadTextMessages);
    return ids;
}

} // namespace

client_server_protocol::Response *TextMessagesRequestHandler::handle()
{
    // As many as fit into one frame; the client asks again for the others.
    return new TextMessagesResponse(
            request().requestId(),
            TextMessagesWithAttachments::collect(
                    engine()->textMessageEngine()->selectTextMessagesByTextMessageIdsForUser(
                            lowestDistinctIds(request().textMessageIds()), userId()),
                    nullptr)
                    .textMessages);
}

} // namespace network_message_processor_impl
