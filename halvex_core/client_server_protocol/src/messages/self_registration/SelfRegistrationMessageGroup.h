/*
 * Gathers the self-registration request and response types into one registration call that the
 * program's registry runs. The function is a template over the registry type, so this header
 * includes only the message headers and not the registry. The matching .cpp instantiates it for
 * MessageRegistry. Each request is listed right before its response.
 */
#pragma once

#include "messages/self_registration/CheckEmailAddressVerificationCodeRequest.h"
#include "messages/self_registration/CheckEmailAddressVerificationCodeResponse.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeRequest.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeResponse.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsResponse.h"
#include "messages/self_registration/UserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/UserSelfRegistrationOptionsResponse.h"
#include "messages/self_registration/UserSelfRegistrationRequest.h"
#include "messages/self_registration/UserSelfRegistrationRequirementsRequest.h"
#include "messages/self_registration/UserSelfRegistrationRequirementsResponse.h"
#include "messages/self_registration/UserSelfRegistrationResponse.h"

namespace client_server_protocol {

// Registering an account before login, with the e-mail verification, and
// the administrator's self-registration options.
template<typename Registry> void addSelfRegistrationMessages(Registry &registry)
{
    // The template keyword is needed because add is a member template called through the dependent
    // Registry type; without it the angle bracket would parse as less-than. All twelve types go in
    // one call, as six request/response pairs.
    registry.template add<
        UserSelfRegistrationOptionsRequest, UserSelfRegistrationOptionsResponse,
        SetUserSelfRegistrationOptionsRequest, SetUserSelfRegistrationOptionsResponse,
        UserSelfRegistrationRequirementsRequest, UserSelfRegistrationRequirementsResponse,
        UserSelfRegistrationRequest, UserSelfRegistrationResponse,
        SendEmailAddressVerificationCodeRequest, SendEmailAddressVerificationCodeResponse,
        CheckEmailAddressVerificationCodeRequest, CheckEmailAddressVerificationCodeResponse>();
}

} // namespace client_server_protocol
