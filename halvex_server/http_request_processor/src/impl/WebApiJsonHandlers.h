#pragma once

namespace http_request_processor_impl {

class JsonRequestHandler;

// The handlers of the route table, each made new for one request.

// POST login: no authentication; answers {userId, userSessionId} and the
// session cookie, 401 for any failed login.
JsonRequestHandler *createPostLoginJsonRequestHandler();
// POST logout: ends the session the request came with, if any.
JsonRequestHandler *createPostLogoutJsonRequestHandler();
JsonRequestHandler *createGetServerHealthJsonRequestHandler();
// The caller's chart: rooms with their names as the caller sees them, users.
JsonRequestHandler *createGetRoomsJsonRequestHandler();
JsonRequestHandler *createGetUsersJsonRequestHandler();
// rooms/{id}/messages: a page of messages with their attachments; a post of
// a plain-text message.
JsonRequestHandler *createGetTextMessagesJsonRequestHandler();
JsonRequestHandler *createPostTextMessageJsonRequestHandler();
// {userId, userSessionId} of the caller, answered at once.
JsonRequestHandler *createGetStatusJsonRequestHandler();

// share-files: one message with files, into one or more rooms.
JsonRequestHandler *createShareFilesJsonRequestHandler();
// attachments/{id} as JSON, attachments/{id}/{name} the file itself.
JsonRequestHandler *createGetAttachmentJsonRequestHandler();
// users/{id}/thumbnail.jpg
JsonRequestHandler *createGetUserThumbnailRequestHandler();

} // namespace http_request_processor_impl
