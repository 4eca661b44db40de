/*
 * Issues a Web API access token for a user. The random bytes go back to the client, while only
 * their SHA-1 digest, the user id and the requested expiry enter the server's token collection.
 */
#include "impl/handlers/RenewWebApiAccessTokenRequestHandler.h"

#include "messages/sessions/RenewWebApiAccessTokenResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"

#include "misc/RandomUtil.h"
#include "server_properties/WebApiAccessToken.h"
#include "server_properties/WebApiAccessTokens.h"
#include "users/User.h"

#include <QCryptographicHash>
#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// Sixteen random bytes, that is 128 bits, per token.
constexpr int tokenSize = 16;

} // namespace

// The requested expiry is stored, so that the bearer check can refuse the
// token once it has passed.
Response *RenewWebApiAccessTokenRequestHandler::handle()
{
    const persistent_data_entities::User user
            = engine()->userEngine()->findUserByUserId(request().targetUserId());
    // An unknown user is logged and answered with an empty token instead of a response error.
    if (user.isNull()) {
        qCritical().noquote() << engine::userNotFoundText(request().targetUserId());
        return new RenewWebApiAccessTokenResponse(request().requestId(), QByteArray());
    }
    engine::ServerPropertyEngine *properties = engine()->serverPropertyEngine();
    // The collection is read, extended with the new entry and handed back whole to the property
    // engine.
    persistent_data_entities::WebApiAccessTokens tokens = properties->webApiAccessTokens();
    const QByteArray token = RandomUtil::randomBytes(tokenSize);
    tokens.insert(persistent_data_entities::WebApiAccessToken(
            user.userId(), request().expireUtcInMillis(),
            QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
    properties->setWebApiAccessTokens(tokens);
    // The raw token appears only in this response; the stored entry holds its digest.
    return new RenewWebApiAccessTokenResponse(request().requestId(), token);
}

} // namespace network_message_processor_impl
