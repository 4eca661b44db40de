/*
 * Overwrites an account's profile fields with those sent in the request. A revision of the stored
 * user is made, and each listed field is copied from the sent properties into it one by one. The
 * result is written back through the user engine. An unknown user id is logged as critical and
 * answered with an error.
 */
#include "impl/handlers/SetUserProfileFieldsRequestHandler.h"

#include "impl/handlers/UserRevision.h"

#include "messages/users/SetUserProfileFieldsResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::UserProperties;

// A missing user is a failure, not NoError.
Response *SetUserProfileFieldsRequestHandler::handle()
{
    const persistent_data_entities::User stored = engine()->userEngine()->findUserByUserId(request().userId());
    if (stored.isNull()) {
        const QString text = engine::userNotFoundText(request().userId());
        // Unlike the sibling handlers, a missing user here is also written to the log at critical
        // level.
        qCritical().noquote() << text;
        return new SetUserProfileFieldsResponse(request().requestId(), ResponseError(text));
    }
    // Only the fields named below are taken from the sent properties, and every other stored
    // property keeps its value.
    const UserProperties sent = request().userProfileFields();
    UserRevision revision(stored);
    // The reference edits the revision's own properties, so the setters below change what
    // revised() will build.
    UserProperties &properties = revision.properties;
    properties.setTitle(sent.title());
    properties.setFirstName(sent.firstName());
    properties.setMiddleName(sent.middleName());
    properties.setLastName(sent.lastName());
    properties.setNickname(sent.nickname());
    properties.setDateOfBirth(sent.dateOfBirth());
    properties.setJobTitle(sent.jobTitle());
    properties.setJobDepartment(sent.jobDepartment());
    properties.setJobDescription(sent.jobDescription());
    properties.setPhoneNumbers(sent.phoneNumbers());
    properties.setSocialProfileUrls(sent.socialProfileUrls());
    properties.setPostalAddresses(sent.postalAddresses());
    // The e-mail address comes only through the sent properties' emailAddress, just like the other
    // fields.
    properties.setEmailAddress(sent.emailAddress());
    engine()->userEngine()->updateUser(revision.revised());
    return new SetUserProfileFieldsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
