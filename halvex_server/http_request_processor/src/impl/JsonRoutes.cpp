/*
 * Holds the Web API route table and finds the row that serves a request. Rows are tried in table
 * order and the first match wins. Each row's rule is compiled only once, on first use, into a
 * process-wide list whose entries sit at the same indexes as the rows. jsonRouteOf finds a row's
 * entry from the row's address, so it only accepts rows taken from this table.
 */
#include "impl/JsonRoutes.h"

#include "impl/JsonRoute.h"
#include "impl/WebApiJsonHandlers.h"

#include "WebFaceLimits.h"

#include <QList>

namespace http_request_processor_impl {

namespace {

// Only the login row uses this cap; every other row uses jsonBody.
constexpr qint64 loginBody = WebFaceLimits::maxLoginBodySize;
constexpr qint64 jsonBody = WebFaceLimits::maxJsonBodySize;

// The dots of "thumbnail.jpg" are pattern dots, as clients have always had them.
const JsonRouteRow rows[] {
        {HttpMethod::Post, R"(^login$)", false, false, loginBody, createPostLoginJsonRequestHandler},
        {HttpMethod::Get, R"(^server-health$)", true, false, jsonBody,
         createGetServerHealthJsonRequestHandler},
        {HttpMethod::Get, R"(^rooms$)", true, false, jsonBody, createGetRoomsJsonRequestHandler},
        {HttpMethod::Get, R"(^users$)", true, false, jsonBody, createGetUsersJsonRequestHandler},
        {HttpMethod::Post, R"(^rooms/\d+/messages$)", true, false, jsonBody,
         createPostTextMessageJsonRequestHandler},
        {HttpMethod::Get, R"(^rooms/\d+/messages$)", true, false, jsonBody,
         createGetTextMessagesJsonRequestHandler},
        {HttpMethod::Post, R"(^share-files$)", true, true, jsonBody,
         createShareFilesJsonRequestHandler},
        {HttpMethod::Post, R"(^logout$)", true, false, jsonBody, createPostLogoutJsonRequestHandler},
        {HttpMethod::Get, R"(^status$)", true, false, jsonBody, createGetStatusJsonRequestHandler},
        {HttpMethod::Get, R"(^attachments/\d+(?:/[^/]+)?$)", true, false, jsonBody,
         createGetAttachmentJsonRequestHandler},
        {HttpMethod::Get, R"(^users/\d+/thumbnail.jpg$)", true, false, jsonBody,
         createGetUserThumbnailRequestHandler},
};

// Sizes the compiled list so that it matches the table exactly.
constexpr int rowCount = int(std::size(rows));

} // namespace

std::span<const JsonRouteRow> jsonRouteRows()
{
    return rows;
}

const JsonRouteRow *jsonRouteRowOf(const HttpRequest &request)
{
    // The two "rooms/\d+/messages" rows share a pattern and differ only by method, so each of them
    // matches only its own method.
    for (const JsonRouteRow &row : rows) {
        if (jsonRouteOf(row).matches(request))
            return &row;
    }
    return nullptr;
}

const JsonRoute &jsonRouteOf(const JsonRouteRow &row)
{
    // The lambda runs on the first call only; every later call reuses the same list.
    static const QList<JsonRoute> routes = [] {
        QList<JsonRoute> compiled;
        compiled.reserve(rowCount);
        for (const JsonRouteRow &each : rows)
            compiled.append(JsonRoute(each.method, QLatin1String(each.pattern)));
        return compiled;
    }();
    // The row's offset in the table is its index in the list; the third row, for example, gives
    // index 2. This is why row must be an element of rows.
    return routes.at(int(&row - rows));
}

} // namespace http_request_processor_impl
