#pragma once

#include "impl/JsonRequestHandler.h"

namespace client_server_protocol {
class AttachmentsResponse;
}

namespace persistent_data_entities {
class Attachment;
}

namespace http_request_processor_impl {

// GET attachments/{id}: the attachment as JSON. GET attachments/{id}/{name}:
// its file (see AttachmentDownload), when the name is the attachment's and
// the upload is complete. Whoever may download the attachment through the
// binary protocol may read it here; 404 when there is nothing to give.
class GetAttachmentJsonRequestHandler : public JsonRequestHandler
{
public:
    void processRequest() override;

protected:
    std::unique_ptr<client_server_protocol::Request> createRequest() override;
    void onResponseCreated(std::unique_ptr<client_server_protocol::Response> response) override;

private:
    void respond(const client_server_protocol::AttachmentsResponse &response);
    void sendAttachmentFile(const persistent_data_entities::Attachment &attachment);
};

} // namespace http_request_processor_impl
