/*
 * Matches one route rule against a request: the method first, then the prefix, then the pattern on
 * the remainder.
 */
#include "impl/JsonRoute.h"

#include "HttpRequest.h"

namespace http_request_processor_impl {

JsonRoute::JsonRoute(HttpMethod method, const QString &pattern)
    : m_method(method)
    , m_pattern(pattern)
{
    // Compiles the pattern once, here, rather than on the first match.
    m_pattern.optimize();
}

QString JsonRoute::match(const HttpRequest &request) const
{
    if (request.method() != m_method || !request.path().startsWith(prefix))
        return QString();
    // For example, "/api/v1/rooms/5/messages" leaves "rooms/5/messages" for the pattern.
    const QString remainder = request.path().mid(prefix.size());
    if (!m_pattern.match(remainder).hasMatch())
        return QString();
    return remainder;
}

} // namespace http_request_processor_impl
