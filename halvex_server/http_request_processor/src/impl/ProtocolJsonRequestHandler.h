#pragma once

#include "impl/JsonRequestHandler.h"

#include "framework/Request.h"
#include "framework/Response.h"

#include <QDebug>

#include <memory>

namespace http_request_processor_impl {

// The JSON handlers that are only their two conversions: makeRequest builds
// the protocol request from the HTTP request (null: 400), writeJson the
// answer's members from the protocol response (none: the answer is
// "httpStatusCode" alone). A handler is then one line:
//
//   using GetUsersHandler
//           = ProtocolJsonRequestHandler<UsersToRoomsChartResponse, chartRequest, usersJson>;
//
// A response of another type than ResponseType is a fault of request
// processing and answered 500 without text, never as a success.
template<typename ResponseType>
using ResponseJsonWriter
    = QJsonObject (*)(const JsonRequestHandler &handler, const ResponseType &response);
using RequestMaker
    = std::unique_ptr<client_server_protocol::Request> (*)(const JsonRequestHandler &handler);

template<typename ResponseType, RequestMaker makeRequest,
         ResponseJsonWriter<ResponseType> writeJson = nullptr>
class ProtocolJsonRequestHandler : public JsonRequestHandler
{
protected:
    std::unique_ptr<client_server_protocol::Request> createRequest() override
    {
        return makeRequest(*this);
    }

    QJsonObject responseJson(const client_server_protocol::Response &response) override
    {
        if constexpr (writeJson == nullptr)
            return QJsonObject();
        else
            return writeJson(*this, static_cast<const ResponseType &>(response));
    }

    JsonResponse createHttpResponse(const client_server_protocol::Response &response) override
    {
        if (!isExpected(response))
            return JsonResponse::internalServerError(QString());
        return JsonRequestHandler::createHttpResponse(response);
    }

    static bool isExpected(const client_server_protocol::Response &response)
    {
        if (response.type() == ResponseType::messageType)
            return true;
        qCritical().noquote()
            << "Unexpected response" << response.type().name() << "instead of"
            << client_server_protocol::NetworkMessageType(ResponseType::messageType).name();
        return false;
    }
};

} // namespace http_request_processor_impl
