/*
 * Factory functions for the share-files, attachment and user-thumbnail Web API handlers; each call
 * allocates a new handler and passes it to the caller.
 */
#include "impl/GetAttachmentJsonRequestHandler.h"
#include "impl/GetUserThumbnailRequestHandler.h"
#include "impl/ShareFilesJsonRequestHandler.h"
#include "impl/WebApiJsonHandlers.h"

namespace http_request_processor_impl {

JsonRequestHandler *createShareFilesJsonRequestHandler()
{
    return new ShareFilesJsonRequestHandler;
}

JsonRequestHandler *createGetAttachmentJsonRequestHandler()
{
    return new GetAttachmentJsonRequestHandler;
}

JsonRequestHandler *createGetUserThumbnailRequestHandler()
{
    return new GetUserThumbnailRequestHandler;
}

} // namespace http_request_processor_impl
