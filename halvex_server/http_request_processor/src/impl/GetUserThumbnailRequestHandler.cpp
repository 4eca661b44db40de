/*
 * Serves a user's thumbnail by sending a UserThumbnailsRequest for the single user id in the path
 * and writing the returned bytes as a JPEG body. createRequest returns null when the path has no
 * usable id. onResponseCreated reads the same id again to pick its entry out of the response.
 */
#include "impl/GetUserThumbnailRequestHandler.h"

#include "messages/users/UserThumbnailsRequest.h"
#include "messages/users/UserThumbnailsResponse.h"

#include "HttpResponse.h"

namespace http_request_processor_impl {

using namespace client_server_protocol;

std::unique_ptr<Request> GetUserThumbnailRequestHandler::createRequest()
{
    qint64 userId = 0;
    if (!idFromPath(&userId))
        return nullptr;
    return std::make_unique<UserThumbnailsRequest>(0, QList<qint64>{userId});
}

// Request processing gives every user asked for an entry, empty bytes for
// one without a picture.
void GetUserThumbnailRequestHandler::onResponseCreated(std::unique_ptr<Response> response)
{
    const auto *thumbnails = dynamic_cast<const UserThumbnailsResponse *>(response.get());
    if (!thumbnails) {
        answer(JsonResponse(500, QString()));
        return;
    }
    qint64 userId = 0;
    // The id is parsed from the path again because only the request was kept. value() gives empty
    // bytes for an id absent from the map, which is answered with 404 like a user without a
    // picture.
    idFromPath(&userId);
    const QByteArray picture = thumbnails->userThumbnails().value(userId);
    if (picture.isEmpty()) {
        answer(JsonResponse(404, QString()));
        return;
    }
    answerWith([picture](HttpResponse *httpResponse) {
        httpResponse->setContentType(QStringLiteral("image/jpeg"));
        httpResponse->headers().set(QStringLiteral("Content-Disposition"),
                                    QStringLiteral("inline; filename=\"thumbnail.jpg\""));
        httpResponse->setStatusCode(200);
        httpResponse->sendMessageBody(picture);
    });
}

} // namespace http_request_processor_impl
