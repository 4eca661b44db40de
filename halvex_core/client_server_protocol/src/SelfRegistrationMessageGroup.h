/*
 * Gives a registry the twelve self-registration types, six requests each followed by its response,
 * in one call to add and with no error pairing.
 */
#pragma once

#include "CheckEmailAddressVerificationCodeRequest.h"
#include "CheckEmailAddressVerificationCodeResponse.h"
#include "SendEmailAddressVerificationCodeRequest.h"
#include "SendEmailAddressVerificationCodeResponse.h"
#include "SetUserSelfRegistrationOptionsRequest.h"
#include "UserSelfRegistrationOptionsRequest.h"
#include "UserSelfRegistrationOptionsResponse.h"
#include "UserSelfRegistrationRequest.h"
#include "UserSelfRegistrationRequirementsRequest.h"
#include "UserSelfRegistrationRequirementsResponse.h"
#include "UserSelfRegistrationResponse.h"

namespace client_server_protocol {

// Registering an account before login, with the e-mail verification, and
// the administrator's self-registration options.
template<typename Registry> void addSelfRegistrationMessages(Registry &registry)
{
    // SetUserSelfRegistrationOptionsResponse has no include of its own; it is declared in
    // SetUserSelfRegistrationOptionsRequest.h next to its request. The options' change event is
    // added by addServerOptionEventMessages instead.
    registry.template add<
        UserSelfRegistrationOptionsRequest, UserSelfRegistrationOptionsResponse,
        SetUserSelfRegistrationOptionsRequest, SetUserSelfRegistrationOptionsResponse,
        UserSelfRegistrationRequirementsRequest, UserSelfRegistrationRequirementsResponse,
        UserSelfRegistrationRequest, UserSelfRegistrationResponse,
        SendEmailAddressVerificationCodeRequest, SendEmailAddressVerificationCodeResponse,
        CheckEmailAddressVerificationCodeRequest, CheckEmailAddressVerificationCodeResponse>();
}

} // namespace client_server_protocol
