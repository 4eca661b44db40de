#include "HttpRequest.h"

#include "HttpRequestBuilder.h"

// The derived fields (path, query items, cookies) are filled in by the
// builder.
HttpRequest::HttpRequest(QIODevice *device, const HttpRequestBuilder &builder)
    : m_device(device)
    , m_method(builder.method())
    , m_uri(builder.uri())
    , m_headers(builder.headers())
    , m_body(builder.body())
    , m_multipartFormData(builder.multipartFormData())
    , m_isKeepAliveRequested(builder.isKeepAliveRequested())
{
}

#include "moc_HttpRequest.cpp"
