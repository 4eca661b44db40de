#pragma once

#include "HttpMethod.h"

#include <QRegularExpression>
#include <QString>

class HttpRequest;

namespace http_request_processor_impl {

// One row's rule of the JSON route table: a method and a pattern matched,
// case-sensitively, against the path after "/api/v1/".
class JsonRoute
{
public:
    JsonRoute(HttpMethod method, const QString &pattern);

    // The path after "/api/v1/" when method and pattern match, else a null
    // string.
    QString match(const HttpRequest &request) const;
    bool matches(const HttpRequest &request) const { return !match(request).isNull(); }

    static constexpr QLatin1StringView prefix{"/api/v1/"};

private:
    HttpMethod m_method;
    QRegularExpression m_pattern;
};

} // namespace http_request_processor_impl
