#pragma once

#include "HttpResponseStatusCode.h"

#include "storage/StorageFailureCause.h"

#include <QJsonObject>
#include <QString>

class HttpResponse;
struct QJsonParseError;

namespace client_server_protocol {
class ResponseError;
}

namespace http_request_processor_impl {

// The answer record of every Web API JSON answer: a status, the members of
// the answer's object and a failure text. The object sent always carries
// "httpStatusCode", and "errorText" whenever the text is not empty,
// whatever the status.
class JsonResponse
{
public:
    // 200, no members, no text.
    JsonResponse() = default;
    // 200 with these members.
    explicit JsonResponse(const QJsonObject &body);
    JsonResponse(const HttpResponseStatusCode &statusCode, const QString &errorText);
    // 400 "JSON Parse Error: " and the parser's text.
    explicit JsonResponse(const QJsonParseError &error);

    static JsonResponse badRequest(const QString &errorText);
    static JsonResponse internalServerError(const QString &errorText);
    // A change the storage did not store, with the text a binary client gets
    // for it: 507 when the disk is full, as every refusal for disk space,
    // else 500.
    static JsonResponse ofStorageFailure(storage::StorageFailureCause cause);
    // A protocol response's error with its text: 500 for a server error,
    // else 400.
    static JsonResponse ofResponseError(const client_server_protocol::ResponseError &error);

    bool isOk() const { return m_statusCode.value() == 200; }

    // Sets the status and sends the object as indented JSON, members in
    // ascending key order. The Content-Type is the caller's to set.
    void sendTo(HttpResponse *response) const;

private:
    HttpResponseStatusCode m_statusCode;
    QJsonObject m_body;
    QString m_errorText;
};

} // namespace http_request_processor_impl
