#pragma once

#include "impl/JsonRequestHandler.h"

namespace http_request_processor_impl {

// GET users/{id}/thumbnail.jpg: the user's small picture as image/jpeg;
// 404 for a user without one.
class GetUserThumbnailRequestHandler : public JsonRequestHandler
{
protected:
    std::unique_ptr<client_server_protocol::Request> createRequest() override;
    void onResponseCreated(std::unique_ptr<client_server_protocol::Response> response) override;
};

} // namespace http_request_processor_impl
