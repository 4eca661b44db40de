#pragma once

#include "HttpHeaders.h"
#include "HttpMethod.h"
#include "HttpMultipartFormData.h"

#include <QByteArray>
#include <QString>

class HttpRequest;
class QIODevice;

// The request in progress, filled by the request reader section by section
// and then turned into an immutable HttpRequest. A new builder holds Get and
// empty fields.
class HttpRequestBuilder
{
public:
    HttpMethod method() const { return m_method; }
    const QString &uri() const { return m_uri; }
    const QString &version() const { return m_version; }
    const HttpHeaders &headers() const { return m_headers; }
    const QByteArray &body() const { return m_body; }
    const HttpMultipartFormData &multipartFormData() const { return m_multipartFormData; }

    void setMethod(HttpMethod method) { m_method = method; }
    // The request target exactly as the request line had it.
    void setUri(const QString &uri) { m_uri = uri; }
    // The request line's third piece ("HTTP/1.1").
    void setVersion(const QString &version) { m_version = version; }
    void setHeaders(const HttpHeaders &headers) { m_headers = headers; }
    void setBody(const QByteArray &body) { m_body = body; }
    void setMultipartFormData(const HttpMultipartFormData &formData)
    {
        m_multipartFormData = formData;
    }

    // Whether the client asks to keep the connection after this request:
    // HTTP/1.0 only with a "keep-alive" Connection token, any other version
    // unless a "close" token.
    bool isKeepAliveRequested() const;

    // Derives cookies, query items and path from the target and headers and
    // makes a request without a parent, which the caller owns.
    HttpRequest *build(QIODevice *device) const;
    // Gives a request built before its body was read the body and form now
    // held.
    void completeBody(HttpRequest *request) const;

private:
    HttpMethod m_method = HttpMethod::Get;
    QString m_uri;
    QString m_version;
    HttpHeaders m_headers;
    QByteArray m_body;
    HttpMultipartFormData m_multipartFormData;
};
