#pragma once

#include "framework/Response.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace network_message_processor {

// The outcome of a request served without a connection: its response, or
// null and the reason.
struct RequestResult
{
    QSharedPointer<client_server_protocol::Response> response;
    QString errorText;
};

} // namespace network_message_processor

Q_DECLARE_METATYPE(network_message_processor::RequestResult)
