/*
 * Creates a message with attachments in two phases. start sends a CreateTextMessageRequest through
 * the handler's request processing. Once the message exists, onResponseCreated hands the uploaded
 * files to a TaskSequence of AddAttachmentTasks. The sequence's finished signal is connected to
 * this task's finish, so the outcome of the attachments becomes the outcome of the whole task.
 */
#include "impl/CreateTextMessageTask.h"

#include "impl/AddAttachmentTask.h"
#include "impl/TaskSequence.h"

#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"

namespace http_request_processor_impl {

using namespace client_server_protocol;

CreateTextMessageTask::CreateTextMessageTask(qint64 roomId, const QString &text,
                                             const QList<UploadedFile> &files,
                                             JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_roomId(roomId)
    , m_text(text)
    , m_files(files)
{
}

void CreateTextMessageTask::start()
{
    startRequest(CreateTextMessageRequest(0, m_roomId, 0, TextMessageType::Regular,
                                          TextMarkupType::TextPlain, m_text, QByteArray()));
}

void CreateTextMessageTask::onResponseCreated(std::unique_ptr<Response> response)
{
    // A response of another type, a protocol error, or an id that is not positive each end the
    // task before any file is touched.
    const auto *created = dynamic_cast<const CreateTextMessageResponse *>(response.get());
    if (!created)
        finish(JsonResponse::internalServerError(QStringLiteral("CreateTextMessageResponse is null")));
    else if (created->error().errorCode() != ResponseErrorCode::NoError)
        finish(JsonResponse::ofResponseError(created->error()));
    else if (created->createdTextMessageId() <= 0)
        finish(JsonResponse::internalServerError(QStringLiteral("No text message was created")));
    else
        addAttachments(created->createdTextMessageId());
}

void CreateTextMessageTask::addAttachments(qint64 textMessageId)
{
    QList<TaskSequence::StepFactory> steps;
    // Each step captures its own copies of the ids and the file rather than this task. With no
    // files the step list is empty.
    for (const UploadedFile &file : std::as_const(m_files))
        steps.append([roomId = m_roomId, textMessageId, file](JsonRequestHandler *handler) {
            return new AddAttachmentTask(roomId, textMessageId, file, handler);
        });
    // The sequence is given the handler, not this task. Its result reaches this task only through
    // the finished connection on the next line, which is made before start so no result is missed.
    auto *attachments = new TaskSequence(steps, handler());
    connect(attachments, &JsonRequestHandlerTask::finished, this, &CreateTextMessageTask::finish);
    attachments->start();
}

} // namespace http_request_processor_impl
