/*
 * Gathers the five notification messages that announce a changed server option record into a
 * single registration call. The body lives in the header as a template so that it can take any
 * registry type; the source file instantiates it for MessageRegistry.
 */
#pragma once

#include "messages/server_administration/DirectoryServerOptionsChangedEvent.h"
#include "messages/server_administration/PushNotificationOptionsChangedEvent.h"
#include "messages/server_administration/ServerSslOptionsChangedEvent.h"
#include "messages/server_administration/SmtpServerOptionsChangedEvent.h"
#include "messages/server_administration/UserSelfRegistrationOptionsChangedEvent.h"

namespace client_server_protocol {

// The events that announce a changed server-wide option record.
template<typename Registry> void addServerOptionEventMessages(Registry &registry)
{
    // The template keyword is required because add is a member template of the dependent Registry
    // type.
    registry.template add<DirectoryServerOptionsChangedEvent, ServerSslOptionsChangedEvent,
                          PushNotificationOptionsChangedEvent, SmtpServerOptionsChangedEvent,
                          UserSelfRegistrationOptionsChangedEvent>();
}

} // namespace client_server_protocol
