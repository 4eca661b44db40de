#pragma once

#include "HttpCookies.h"
#include "HttpHeaders.h"
#include "HttpMethod.h"
#include "HttpMultipartFormData.h"
#include "HttpNameValuePairs.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>

class HttpRequestBuilder;

// One parsed request, read-only; HttpRequestBuilder::build makes it.
//
// path: the target up to its first '?'. queryItems: the piece after the
// first '?' (up to a second one), '+' as space, split at '&', only pieces
// with exactly one '=' kept, both halves percent-decoded as UTF-8 and
// trimmed. cookies: the first Cookie header split at ';', only pieces with
// exactly one '=' kept, trimmed, not decoded.
class HttpRequest : public QObject
{
    Q_OBJECT

public:
    // The connection's socket, not owned; null once it has gone (a request
    // may outlive it by an event-loop turn).
    QIODevice *device() const { return m_device; }
    HttpMethod method() const { return m_method; }
    const QString &path() const { return m_path; }
    const QString &uri() const { return m_uri; }
    const HttpHeaders &headers() const { return m_headers; }
    const HttpNameValuePairs &queryItems() const { return m_queryItems; }
    const HttpCookies &cookies() const { return m_cookies; }
    const QByteArray &body() const { return m_body; }
    const HttpMultipartFormData &multipartFormData() const { return m_multipartFormData; }
    // See HttpRequestBuilder::isKeepAliveRequested.
    bool isKeepAliveRequested() const { return m_isKeepAliveRequested; }

private:
    friend class HttpRequestBuilder;
    HttpRequest(QIODevice *device, const HttpRequestBuilder &builder);

    QPointer<QIODevice> m_device;
    HttpMethod m_method;
    QString m_path;
    QString m_uri;
    HttpHeaders m_headers;
    HttpNameValuePairs m_queryItems;
    HttpCookies m_cookies;
    QByteArray m_body;
    HttpMultipartFormData m_multipartFormData;
    bool m_isKeepAliveRequested;
};
