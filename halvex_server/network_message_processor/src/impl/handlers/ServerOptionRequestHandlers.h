/*
 * Binds the self-registration, SMTP and push notification settings to the generic property read
 * and write handlers through aliases, so each request type maps to one ServerPropertyEngine getter
 * or setter and one request accessor. Only the SMTP pair passes a Setting policy. Its write alias
 * also names the getter, so the handler reads the stored options before writing. The
 * self-registration and push notification pairs fall back to PlainSetting and pass values through
 * unchanged in both directions.
 */
#pragma once

#include "impl/handlers/ServerPropertyRequestHandler.h"

#include "messages/self_registration/SetUserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsResponse.h"
#include "messages/self_registration/UserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/UserSelfRegistrationOptionsResponse.h"
#include "messages/server_administration/PushNotificationOptionsRequest.h"
#include "messages/server_administration/PushNotificationOptionsResponse.h"
#include "messages/server_administration/SetPushNotificationOptionsRequest.h"
#include "messages/server_administration/SetPushNotificationOptionsResponse.h"
#include "messages/server_administration/SetSmtpServerOptionsRequest.h"
#include "messages/server_administration/SetSmtpServerOptionsResponse.h"
#include "messages/server_administration/SmtpServerOptionsRequest.h"
#include "messages/server_administration/SmtpServerOptionsResponse.h"

#include "server_properties/SmtpServerOptions.h"

// The options that are read and written whole, without checks; the SMTP
// password never leaves the server.
namespace network_message_processor_impl {

// Setting policy shared by both SMTP aliases. Its two static functions hold no state and are
// called once per request by the generic handlers.
struct SmtpServerOptionsSetting
{
    using Options = persistent_data_entities::SmtpServerOptions;
    // A read answers with the stored options and an empty password, so every other field goes out
    // as stored.
    static Options shown(const Options &stored) { return stored.withPassword(QString()); }
    // A write takes the sent options whole, except for the password, which comes from here.
    static Options kept(const Options &sent, const Options &stored)
    {
        // With a stored password p, sent options with an empty password are stored with p, and
        // sent options with password q are stored with q. An empty password sent by a client
        // therefore never replaces a stored one.
        return sent.password().isEmpty() ? sent.withPassword(stored.password()) : sent;
    }
};

using UserSelfRegistrationOptionsRequestHandler = ServerPropertyReadRequestHandler<
        client_server_protocol::UserSelfRegistrationOptionsRequest,
        client_server_protocol::UserSelfRegistrationOptionsResponse,
        &engine::ServerPropertyEngine::userSelfRegistrationOptions>;
using SetUserSelfRegistrationOptionsRequestHandler = ServerPropertyWriteRequestHandler<
        client_server_protocol::SetUserSelfRegistrationOptionsRequest,
        client_server_protocol::SetUserSelfRegistrationOptionsResponse,
        &engine::ServerPropertyEngine::setUserSelfRegistrationOptions,
        &client_server_protocol::SetUserSelfRegistrationOptionsRequest::userSelfRegistrationOptions>;

using SmtpServerOptionsRequestHandler
        = ServerPropertyReadRequestHandler<client_server_protocol::SmtpServerOptionsRequest,
                                           client_server_protocol::SmtpServerOptionsResponse,
                                           &engine::ServerPropertyEngine::smtpServerOptions,
                                           SmtpServerOptionsSetting>;
using SetSmtpServerOptionsRequestHandler = ServerPropertyWriteRequestHandler<
        client_server_protocol::SetSmtpServerOptionsRequest,
        client_server_protocol::SetSmtpServerOptionsResponse,
        &engine::ServerPropertyEngine::setSmtpServerOptions,
        &client_server_protocol::SetSmtpServerOptionsRequest::smtpServerOptions,
        &engine::ServerPropertyEngine::smtpServerOptions, SmtpServerOptionsSetting>;

using PushNotificationOptionsRequestHandler
        = ServerPropertyReadRequestHandler<client_server_protocol::PushNotificationOptionsRequest,
                                           client_server_protocol::PushNotificationOptionsResponse,
                                           &engine::ServerPropertyEngine::pushNotificationOptions>;
using SetPushNotificationOptionsRequestHandler = ServerPropertyWriteRequestHandler<
        client_server_protocol::SetPushNotificationOptionsRequest,
        client_server_protocol::SetPushNotificationOptionsResponse,
        &engine::ServerPropertyEngine::setPushNotificationOptions,
        &client_server_protocol::SetPushNotificationOptionsRequest::pushNotificationOptions>;

} // namespace network_message_processor_impl
