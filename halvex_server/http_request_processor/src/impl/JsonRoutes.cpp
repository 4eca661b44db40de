#include "impl/JsonRoutes.h"

#include "impl/JsonRoute.h"
#include "impl/WebApiJsonHandlers.h"

#include <QList>

namespace http_request_processor_impl {

namespace {

// The dots of "thumbnail.jpg" are pattern dots, as clients have always had them.
const JsonRouteRow rows[] {
        {HttpMethod::Post, R"(^login$)", false, createPostLoginJsonRequestHandler},
        {HttpMethod::Get, R"(^server-health$)", true, createGetServerHealthJsonRequestHandler},
        {HttpMethod::Get, R"(^rooms$)", true, createGetRoomsJsonRequestHandler},
        {HttpMethod::Get, R"(^users$)", true, createGetUsersJsonRequestHandler},
        {HttpMethod::Post, R"(^rooms/\d+/messages$)", true, createPostTextMessageJsonRequestHandler},
        {HttpMethod::Get, R"(^rooms/\d+/messages$)", true, createGetTextMessagesJsonRequestHandler},
        {HttpMethod::Post, R"(^share-files$)", true, createShareFilesJsonRequestHandler},
        {HttpMethod::Post, R"(^logout$)", true, createPostLogoutJsonRequestHandler},
        {HttpMethod::Get, R"(^status$)", true, createGetStatusJsonRequestHandler},
        {HttpMethod::Get, R"(^attachments/\d+(?:/[^/]+)?$)", true,
         createGetAttachmentJsonRequestHandler},
        {HttpMethod::Get, R"(^users/\d+/thumbnail.jpg$)", true, createGetUserThumbnailRequestHandler},
};

constexpr int rowCount = int(std::size(rows));

} // namespace

std::span<const JsonRouteRow> jsonRouteRows()
{
    return rows;
}

const JsonRoute &jsonRouteOf(const JsonRouteRow &row)
{
    static const QList<JsonRoute> routes = [] {
        QList<JsonRoute> compiled;
        compiled.reserve(rowCount);
        for (const JsonRouteRow &each : rows)
            compiled.append(JsonRoute(each.method, QLatin1String(each.pattern)));
        return compiled;
    }();
    return routes.at(int(&row - rows));
}

} // namespace http_request_processor_impl
