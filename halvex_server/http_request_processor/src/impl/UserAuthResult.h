#pragma once

#include "HttpResponseStatusCode.h"

#include "users/User.h"

#include <QByteArray>
#include <QString>

class HttpResponse;

namespace http_request_processor_impl {

// Who a Web API request comes from: the user and the session id it came
// with (empty for Basic credentials and access tokens), or why it was
// refused.
class UserAuthResult
{
public:
    enum ErrorCode {
        Unauthorized = 0, // credentials present but rejected: 401
        BadRequest = 1, // credentials missing, malformed or not decodable: 400
        NoError = 2,
    };

    UserAuthResult(const persistent_data_entities::User &user, const QByteArray &userSessionId);
    UserAuthResult(ErrorCode errorCode, const QString &errorText);

    ErrorCode errorCode() const { return m_errorCode; }
    const QString &errorText() const { return m_errorText; }
    const persistent_data_entities::User &user() const { return m_user; }
    const QByteArray &userSessionId() const { return m_userSessionId; }

    // An unknown code gives 500 after a log line.
    static HttpResponseStatusCode toHttpResponseStatusCode(ErrorCode errorCode);
    // The status of the code with "httpStatusCode" and "errorText".
    void sendTo(HttpResponse *response) const;

private:
    ErrorCode m_errorCode;
    QString m_errorText;
    persistent_data_entities::User m_user;
    QByteArray m_userSessionId;
};

} // namespace http_request_processor_impl
