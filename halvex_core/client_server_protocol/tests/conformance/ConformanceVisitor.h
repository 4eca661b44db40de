#pragma once

#include "SampleValues.h"
#include "framework/Message.h"
#include "framework/MessageRegistry.h"

#include <QSharedPointer>

#include <functional>
#include <memory>

namespace client_server_protocol {

// Classes whose text form names the null flag otherwise, or not at all, so
// that a null message prints its fields instead of [Null].
template<typename X>
constexpr bool printsNullFormAsFields()
{
    if constexpr (X::traits.nullFlagLabel == nullptr)
        return true;
    else
        return std::string_view(X::traits.nullFlagLabel) != defaultNullFlagLabel;
}

constexpr int sampleRequestId = 41;

// A class whose optional entry is read only from a body of exactly its
// length leaves that entry unread when a newer peer appends another.
template<typename Presence>
constexpr bool isExactCount = false;
template<int Count>
constexpr bool isExactCount<WhenCountExactly<Count>> = true;

template<typename Fields>
struct HasExactCountField;

template<typename... Fields>
struct HasExactCountField<std::tuple<Fields...>>
{
    static constexpr bool value = (isExactCount<typename Fields::Presence> || ...);
};

template<typename X>
constexpr bool hasExactCountField = HasExactCountField<typename X::FieldList>::value;

template<typename X, std::size_t... FieldNumbers>
X makeSample(std::index_sequence<FieldNumbers...>)
{
    using Fields = typename X::FieldList;
    if constexpr (X::bodyLayout == BodyLayout::Request) {
        return X(sampleRequestId,
                 sampleValue<typename std::tuple_element_t<FieldNumbers, Fields>::Value>(
                         int(FieldNumbers))...);
    } else if constexpr (X::bodyLayout == BodyLayout::Notification) {
        if constexpr (sizeof...(FieldNumbers) == 0)
            return X(false);
        else
            return X(sampleValue<typename std::tuple_element_t<FieldNumbers, Fields>::Value>(
                    int(FieldNumbers))...);
    } else {
        // The error travels only where the body has an entry for it.
        const ResponseError error = X::bodyLayout == BodyLayout::Response
                ? ResponseError(QStringLiteral("refused"))
                : ResponseError();
        return X(sampleRequestId, error,
                 sampleValue<typename std::tuple_element_t<FieldNumbers, Fields>::Value>(
                         int(FieldNumbers))...);
    }
}

template<typename X>
X sampleOf()
{
    return makeSample<X>(std::make_index_sequence<std::tuple_size_v<typename X::FieldList>>());
}

// What the common rules need to know of one class. The templates below
// only gather it; the checks themselves are compiled once
// (ConformanceVisitor.cpp) and decode through the registry, as the server
// does, which keeps the per-group units small.
struct ClassFacts
{
    NetworkMessageType type;
    std::unique_ptr<NetworkMessage> sample;
    std::unique_ptr<NetworkMessage> null;
    bool hasExactCountField;
    bool printsNullFormAsFields;
};

// The typed answer to a refused request, as Response builds it.
struct ErrorResponseFacts
{
    NetworkMessageType requestType;
    NetworkMessageType responseType;
    QSharedPointer<Response> response;
    bool isOfResponseClass;
};

// Walks the same group list as the registry and checks every class.
class ConformanceVisitor
{
public:
    explicit ConformanceVisitor(std::function<int()> criticalLineCount)
        : m_criticalLineCount(std::move(criticalLineCount))
    {
    }

    template<typename... MessageClasses>
    void add()
    {
        (check(ClassFacts{MessageClasses::messageType,
                          std::make_unique<MessageClasses>(sampleOf<MessageClasses>()),
                          std::make_unique<MessageClasses>(),
                          hasExactCountField<MessageClasses>,
                          printsNullFormAsFields<MessageClasses>()}),
         ...);
    }

    template<typename MessageClass>
    void addCopyOnly()
    {
        checkCopyOnly(MessageClass::messageType, MessageClass(sampleOf<MessageClass>()));
    }

    template<typename RequestClass, typename ResponseClass>
    void addErrorResponse()
    {
        const QSharedPointer<Response> response = Response::createErrorResponse(
                sampleOf<RequestClass>(), ResponseError(QStringLiteral("x")));
        checkErrorResponse(ErrorResponseFacts{RequestClass::messageType,
                                              ResponseClass::messageType, response,
                                              bool(response.template dynamicCast<ResponseClass>())});
    }

    QList<NetworkMessageType> visitedTypes;
    // The body of each visited class's sample, in the same order.
    QList<QByteArray> sampleBodies;
    int errorResponseCount = 0;

private:
    void check(const ClassFacts &facts);
    void checkCopyOnly(NetworkMessageType type, const NetworkMessage &sample);
    void checkErrorResponse(const ErrorResponseFacts &facts);
    void checkEmptyBody(const ClassFacts &facts);

    std::function<int()> m_criticalLineCount;
};

} // namespace client_server_protocol
