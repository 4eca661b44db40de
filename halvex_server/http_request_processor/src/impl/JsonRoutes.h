#pragma once

#include "HttpMethod.h"

#include <span>

class HttpRequest;

namespace http_request_processor_impl {

class JsonRequestHandler;
class JsonRoute;

// The JSON route table. Each row gives the rule (method and pattern, matched
// against the path after "/api/v1/"), whether the caller must be
// authenticated first, and the handler that serves it. A request is served
// by the first row whose rule matches it; a row without authentication is
// tried before the caller is authenticated, so a stale cookie never stops a
// login. Only a row that takes a form reads a multipart body; any other body
// is read only up to the row's maxBodySize, which its declared length is
// held to before a byte of it is read.
struct JsonRouteRow
{
    HttpMethod method;
    const char *pattern;
    bool needsAuthentication;
    bool takesForm;
    qint64 maxBodySize;
    JsonRequestHandler *(*create)();
};

std::span<const JsonRouteRow> jsonRouteRows();
// The first row whose rule matches the request, with or without
// authentication; null when none does.
const JsonRouteRow *jsonRouteRowOf(const HttpRequest &request);
// The rule of a row, compiled once for the process.
const JsonRoute &jsonRouteOf(const JsonRouteRow &row);

} // namespace http_request_processor_impl
