/*
 * Declares the response to ImportUsersRequest; it adds no fields of its own.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class ImportUsersResponse
    : public ResponseMessage<ImportUsersResponse, NetworkMessageType::ImportUsersResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
