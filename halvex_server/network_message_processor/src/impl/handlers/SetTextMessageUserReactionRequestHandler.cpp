/*
 * Records the requester's reaction on a stored message. The stored properties are copied, and the
 * reactions inside them are changed only when the request asks for something different. The
 * message is then written back with the new properties and the current time. An unknown message id
 * is answered with an error and writes nothing.
 */
#include "impl/handlers/SetTextMessageUserReactionRequestHandler.h"

#include "impl/handlers/TextMessagePropertyRequestHandler.h"

#include "messages/text_messages/SetTextMessageUserReactionResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

#include "prime/Clock.h"
#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// The reactions come in by value, so taking the user's reaction out changes only this copy and
// leaves the caller's set as it was.
QString reactionOf(TextMessageUserReactions reactions, qint64 userId)
{
    return reactions.takeUserReaction(userId).reactionUnicodeText();
}

} // namespace

Response *SetTextMessageUserReactionRequestHandler::handle()
{
    engine::TextMessageEngine *textMessages = engine()->textMessageEngine();
    const TextMessage stored = textMessages->findTextMessageByTextMessageId(request().textMessageId());
    if (stored.isNull())
        return new SetTextMessageUserReactionResponse(
                request().requestId(), ResponseError(engine::textMessageNotFoundText(request().textMessageId())));
    TextMessageProperties properties = stored.properties();
    const QString reaction = request().reactionUnicodeText();
    // An empty text always reaches setUserReaction, which withdraws the reaction. A non-empty text
    // is stored only when it differs from the user's current reaction; sending the same text again
    // skips this block.
    if (reaction.isEmpty() || reactionOf(properties.userReactions(), userId()) != reaction) {
        TextMessageUserReactions reactions = properties.userReactions();
        reactions.setUserReaction(userId(), reaction);
        properties.setUserReactions(reactions);
    }
    // Whether or not the reactions changed, the message is rebuilt and its modified time is set.
    // This means a repeated reaction still updates the message's time.
    TextMessage reacted = withProperties(stored, properties);
    reacted.setLastModifiedUtcMillis(Clock::current().utcMillis());
    textMessages->updateTextMessage(reacted);
    return new SetTextMessageUserReactionResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
