#pragma once

#include "framework/NetworkMessage.h"
#include "framework/NetworkMessageType.h"
#include "framework/Response.h"

#include <QList>
#include <QSharedPointer>

#include <array>
#include <memory>

namespace client_server_protocol {

// Finds by type how a message is decoded, copied and, for a refused request,
// answered. It knows no message class: the message groups fill it with
// explicit calls (MessageGroups.h, above this layer); nothing registers
// itself.
class MessageRegistry
{
public:
    // Null when fromArgs gives the null form.
    using DecodeFunction = std::unique_ptr<NetworkMessage> (*)(const ArgList &args);
    using CloneFunction = std::unique_ptr<NetworkMessage> (*)(const NetworkMessage &message);
    using ErrorResponseFunction = QSharedPointer<Response> (*)(int requestId,
                                                               const ResponseError &error);

    // The registry with every message group, built on first use. Defined
    // with the group list in MessageGroups.cpp.
    static const MessageRegistry &instance();

    // Decoding and copying for each class.
    template<typename... MessageClasses>
    void add()
    {
        (setDecodeAndClone(MessageClasses::messageType, &decode<MessageClasses>,
                           &copy<MessageClasses>),
         ...);
    }

    // Copying alone, for a class that the server sends but never reads.
    template<typename MessageClass>
    void addCopyOnly()
    {
        setDecodeAndClone(MessageClass::messageType, nullptr, &copy<MessageClass>);
    }

    // The typed answer to a refused request of the request's class; also the
    // refusal that replaces an answer of ResponseClass (errorFormFunction).
    template<typename RequestClass, typename ResponseClass>
    void addErrorResponse()
    {
        setErrorResponse(RequestClass::messageType, &createErrorResponse<ResponseClass>);
        setErrorForm(ResponseClass::messageType, &createErrorResponse<ResponseClass>);
    }

    // Null for a type without that function.
    DecodeFunction decodeFunction(NetworkMessageType type) const;
    CloneFunction cloneFunction(NetworkMessageType type) const;
    ErrorResponseFunction errorResponseFunction(NetworkMessageType type) const;
    // By the type of the response, not of the request.
    ErrorResponseFunction errorFormFunction(NetworkMessageType responseType) const;

    QList<NetworkMessageType> decodableTypes() const;
    QList<NetworkMessageType> errorResponseTypes() const;

private:
    struct Entry
    {
        DecodeFunction decode = nullptr;
        CloneFunction clone = nullptr;
        ErrorResponseFunction errorResponse = nullptr;
        ErrorResponseFunction errorForm = nullptr;
    };

    MessageRegistry() = default;

    void setDecodeAndClone(NetworkMessageType type, DecodeFunction decode, CloneFunction clone);
    void setErrorResponse(NetworkMessageType type, ErrorResponseFunction create);
    // Several request classes may share one response class.
    void setErrorForm(NetworkMessageType responseType, ErrorResponseFunction create);
    const Entry *entryOf(NetworkMessageType type) const;

    template<typename MessageClass>
    static std::unique_ptr<NetworkMessage> decode(const ArgList &args)
    {
        MessageClass message = MessageClass::fromArgs(args);
        if (message.isNull())
            return nullptr;
        return std::make_unique<MessageClass>(std::move(message));
    }

    template<typename MessageClass>
    static std::unique_ptr<NetworkMessage> copy(const NetworkMessage &message)
    {
        return std::make_unique<MessageClass>(static_cast<const MessageClass &>(message));
    }

    template<typename ResponseClass>
    static QSharedPointer<Response> createErrorResponse(int requestId, const ResponseError &error)
    {
        return QSharedPointer<Response>(new ResponseClass(requestId, error));
    }

    std::array<Entry, NetworkMessageType::maxMessageTypeValue + 1> m_entries;
};

} // namespace client_server_protocol
