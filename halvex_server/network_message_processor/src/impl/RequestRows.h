#pragma once

// How the rows of the request table are written; included only by the row
// files under rows/.

#include "RequestHandler.h"
#include "impl/RequestTable.h"
#include "impl/relays/RelayContext.h"

#include "permission_watchers/AdminActionPermissionWatcher.h"
#include "permission_watchers/Permission.h"
#include "permission_watchers/ReadRoomContentPermissionWatcher.h"

#include "framework/NetworkMessage.h"

namespace network_message_processor_impl {

template<typename Handler>
network_message_processor::RequestHandler *makeHandler(
        const client_server_protocol::NetworkMessage &message)
{
    return new Handler(static_cast<const typename Handler::RequestType &>(message));
}

// A request served without a session.
template<typename Handler>
constexpr RequestRow beforeLogin()
{
    return {Handler::RequestType::messageType, RequestStage::BeforeLogin, &makeHandler<Handler>,
            nullptr, nullptr, false};
}

// A request of a self-registration, served without a session; it gives the
// connection longer to log in.
template<typename Handler>
constexpr RequestRow selfRegistrationStep()
{
    return {Handler::RequestType::messageType, RequestStage::BeforeLogin, &makeHandler<Handler>,
            nullptr, nullptr, true};
}

// A request served for a logged-in user whom the rule allows it.
template<typename Handler>
constexpr RequestRow afterLogin(PermissionRule rule)
{
    return {Handler::RequestType::messageType, RequestStage::AfterLogin, &makeHandler<Handler>,
            rule, nullptr, false};
}

// A message a logged-in user may send under the rule, with no handler yet.
constexpr RequestRow unserved(client_server_protocol::NetworkMessageType::Value type,
                              PermissionRule rule)
{
    return {type, RequestStage::AfterLogin, nullptr, rule, nullptr, false};
}

template<typename Message>
void relayMessage(const client_server_protocol::NetworkMessage &message,
                  halvex_server_core::HalvexServer *server, halvex_server_core::UserSession *session,
                  tcp_connection::TcpConnection *connection)
{
    relay(static_cast<const Message &>(message), RelayContext{server, session, connection});
}

// A broadcast or command that a logged-in user may send under the rule,
// taken by the relay() for its type (see relays/Relays.h).
template<typename Message>
constexpr RequestRow relayed(PermissionRule rule)
{
    return {Message::messageType, RequestStage::AfterLogin, nullptr, rule, &relayMessage<Message>,
            false};
}

// Every logged-in user.
inline permission_watchers::Permission allowed(const client_server_protocol::NetworkMessage &,
                                               qint64, engine::Engine *)
{
    return permission_watchers::Permission::granted();
}

// The decision of one watcher made for this check alone, from the values
// that the getters read off the message, in the watcher's argument order.
template<typename Watcher, typename Message, auto... getters>
permission_watchers::Permission watched(const client_server_protocol::NetworkMessage &message,
                                        qint64 requesterUserId, engine::Engine *engine)
{
    [[maybe_unused]] const auto &typed = static_cast<const Message &>(message);
    const Watcher watcher((typed.*getters)()..., requesterUserId, engine, nullptr);
    return watcher.permission();
}

// Active administrators only.
inline permission_watchers::Permission adminOnly(const client_server_protocol::NetworkMessage &message,
                                                 qint64 requesterUserId, engine::Engine *engine)
{
    return watched<permission_watchers::AdminActionPermissionWatcher,
                   client_server_protocol::NetworkMessage>(message, requesterUserId, engine);
}

// The messages of a room, what is said and shown in it, are for its members
// only.
template<typename Message>
constexpr PermissionRule roomContentRule
        = &watched<permission_watchers::ReadRoomContentPermissionWatcher, Message, &Message::roomId>;

} // namespace network_message_processor_impl
