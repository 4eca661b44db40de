/*
 * Builds one authentication outcome, either a success that holds the user and session id or a
 * refusal with an error code and text, and maps that code to the HTTP status of the JSON answer.
 */
#include "impl/UserAuthResult.h"

#include "impl/JsonResponse.h"

#include <QDebug>

namespace http_request_processor_impl {

UserAuthResult::UserAuthResult(const persistent_data_entities::User &user,
                               const QByteArray &userSessionId)
    : m_errorCode(NoError)
    , m_user(user)
    , m_userSessionId(userSessionId)
{
}

// A refusal leaves the user default-built and the session id empty.
UserAuthResult::UserAuthResult(ErrorCode errorCode, const QString &errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

HttpResponseStatusCode UserAuthResult::toHttpResponseStatusCode(ErrorCode errorCode)
{
    switch (errorCode) {
    case Unauthorized:
        return 401;
    case BadRequest:
        return 400;
    case NoError:
        return 200;
    }
    qCritical() << "Unhandled case";
    return 500;
}

void UserAuthResult::sendTo(HttpResponse *response) const
{
    // A success goes out as 200 with an empty error text.
    JsonResponse(toHttpResponseStatusCode(m_errorCode), m_errorText).sendTo(response);
}

} // namespace http_request_processor_impl
