#pragma once

#include "impl/JsonRequestHandlerTask.h"
#include "impl/UploadedFile.h"

namespace persistent_data_entities {
class Attachment;
}

namespace http_request_processor_impl {

// One file attached to a message: the attachment is created through request
// processing, then its file is copied from the upload into the attachment
// store and the attachment made ready for download with the file's checksum.
// A copy that fails leaves the attachment marked failed, and fails the task.
class AddAttachmentTask : public JsonRequestHandlerTask
{
public:
    AddAttachmentTask(qint64 roomId, qint64 textMessageId, const UploadedFile &file,
                      JsonRequestHandler *handler);

    void start() override;

private:
    void onResponseCreated(std::unique_ptr<client_server_protocol::Response> response) override;
    JsonResponse completeAttachment(const persistent_data_entities::Attachment &created);
    bool copyAttachmentData(qint64 attachmentId);

    qint64 m_roomId;
    qint64 m_textMessageId;
    UploadedFile m_file;
};

} // namespace http_request_processor_impl
