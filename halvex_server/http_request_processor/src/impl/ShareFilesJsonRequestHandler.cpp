/*
 * Serves POST share-files by first collecting the rooms from the query and the files from the
 * multipart form, answering at once with the first 400 either gives. It then builds a
 * TaskSequence: one checksum task for each file, followed by one text-message task for each room.
 * The sequence's finished result is the request's answer.
 */
#include "impl/ShareFilesJsonRequestHandler.h"

#include "impl/CheckFileHashTask.h"
#include "impl/CreateTextMessageTask.h"
#include "impl/ShareFilesForm.h"
#include "impl/TaskSequence.h"

#include "WebFaceLimits.h"

#include "misc/NumberParsing.h"

#include "HttpRequest.h"

namespace http_request_processor_impl {

void ShareFilesJsonRequestHandler::processRequest()
{
    // The default answer is 200 and acts as "no error so far"; it is reused for the form because
    // parse needs an OK answer on entry.
    JsonResponse error;
    const QList<qint64> roomIds = roomIdsFromQuery(&error);
    if (!error.isOk()) {
        answer(error);
        return;
    }
    const ShareFilesForm form = ShareFilesForm::parse(context()->request()->multipartFormData().parts(),
                                                      &error);
    if (!error.isOk()) {
        answer(error);
        return;
    }
    startSteps(roomIds, form);
}

// Repeated rooms are served as often as they are named.
QList<qint64> ShareFilesJsonRequestHandler::roomIdsFromQuery(JsonResponse *error) const
{
    const HttpNameValuePairs &items = context()->request()->queryItems();
    // roomId wins: with "?rid=1&roomId=2" only room 2 is taken.
    const QString name = items.contains(QStringLiteral("roomId")) ? QStringLiteral("roomId")
                                                                   : QStringLiteral("rid");
    QList<qint64> roomIds;
    for (const HttpNameValuePair &item : items) {
        if (item.name() != name)
            continue;
        qint64 roomId = 0;
        if (!parseInt64(item.value(), &roomId)) {
            *error = JsonResponse::badRequest(QStringLiteral("Room ID is not a number: ") + item.value());
            return {};
        }
        // Checked before each append, so maxSharingRooms rooms pass and the next one fails.
        if (roomIds.size() == WebFaceLimits::maxSharingRooms) {
            *error = JsonResponse::badRequest(
                QStringLiteral("Too many rooms (at most %1)").arg(WebFaceLimits::maxSharingRooms));
            return {};
        }
        roomIds.append(roomId);
    }
    // A query with no items of the chosen name ends here with 400.
    if (roomIds.isEmpty())
        *error = JsonResponse::badRequest(QStringLiteral("Room ID required"));
    return roomIds;
}

// Every file's checksum first, then the rooms.
void ShareFilesJsonRequestHandler::startSteps(const QList<qint64> &roomIds, const ShareFilesForm &form)
{
    QList<TaskSequence::StepFactory> steps;
    for (const UploadedFile &file : form.files)
        steps.append([file](JsonRequestHandler *handler) { return new CheckFileHashTask(file, handler); });
    for (qint64 roomId : roomIds)
        steps.append([roomId, form](JsonRequestHandler *handler) {
            return new CreateTextMessageTask(roomId, form.text, form.files, handler);
        });
    // Parented to the handler, so the sequence is deleted along with it.
    auto *sequence = new TaskSequence(steps, this);
    // Connected before start, so even a result emitted inside start reaches answer.
    connect(sequence, &JsonRequestHandlerTask::finished, this,
            [this](const JsonResponse &result) { answer(result); });
    sequence->start();
}

} // namespace http_request_processor_impl
