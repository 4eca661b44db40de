/*
 * Gives a registry the five option-change events in one call to add. None of them has a request,
 * so nothing is paired for errors.
 */
#pragma once

#include "DirectoryServerOptionsChangedEvent.h"
#include "PushNotificationOptionsChangedEvent.h"
#include "ServerSslOptionsChangedEvent.h"
#include "SmtpServerOptionsChangedEvent.h"
#include "UserSelfRegistrationOptionsChangedEvent.h"

namespace client_server_protocol {

// The events that announce a changed server-wide option record.
template<typename Registry> void addServerOptionEventMessages(Registry &registry)
{
    // Each event matches an options record whose query is added by another group, such as the
    // directory options in addServerAdministrationMessages.
    registry.template add<DirectoryServerOptionsChangedEvent, ServerSslOptionsChangedEvent,
                          PushNotificationOptionsChangedEvent, SmtpServerOptionsChangedEvent,
                          UserSelfRegistrationOptionsChangedEvent>();
}

} // namespace client_server_protocol
