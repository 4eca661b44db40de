/*
 * Builds the JSON answer records of the Web API and writes them into an HTTP response. The
 * factories choose the status: a storage failure gives 507 for a full disk and 500 otherwise, and
 * a protocol error gives 500 for a server error and 400 otherwise. sendTo works on a copy of the
 * stored members, adds the status and any error text, and then serializes the result.
 */
#include "impl/JsonResponse.h"

#include "HttpResponse.h"

#include "framework/ResponseError.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace http_request_processor_impl {

JsonResponse::JsonResponse(const QJsonObject &body)
    : m_body(body)
{
}

JsonResponse::JsonResponse(const HttpResponseStatusCode &statusCode, const QString &errorText)
    : m_statusCode(statusCode)
    , m_errorText(errorText)
{
}

// Delegates to the status-and-text constructor, so m_body stays empty and the answer holds only
// "httpStatusCode" and "errorText".
JsonResponse::JsonResponse(const QJsonParseError &error)
    : JsonResponse(400, QStringLiteral("JSON Parse Error: ") + error.errorString())
{
}

JsonResponse JsonResponse::badRequest(const QString &errorText)
{
    return JsonResponse(400, errorText);
}

JsonResponse JsonResponse::internalServerError(const QString &errorText)
{
    return JsonResponse(500, errorText);
}

JsonResponse JsonResponse::ofStorageFailure(storage::StorageFailureCause cause)
{
    const int status = cause == storage::StorageFailureCause::DiskFull ? 507 : 500;
    return JsonResponse(status, storage::changeNotStoredText(cause));
}

JsonResponse JsonResponse::ofResponseError(const client_server_protocol::ResponseError &error)
{
    const bool isServerError
            = error.errorCode() == client_server_protocol::ResponseErrorCode::ServerError;
    return JsonResponse(isServerError ? 500 : 400, error.errorText());
}

void JsonResponse::sendTo(HttpResponse *response) const
{
    response->setStatusCode(m_statusCode);
    // Works on a copy so that sendTo stays const and can be called more than once; inserting
    // "httpStatusCode" replaces any body member of that name.
    QJsonObject object = m_body;
    object.insert(QStringLiteral("httpStatusCode"), m_statusCode.value());
    if (!m_errorText.isEmpty())
        object.insert(QStringLiteral("errorText"), m_errorText);
    response->sendMessageBody(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace http_request_processor_impl
