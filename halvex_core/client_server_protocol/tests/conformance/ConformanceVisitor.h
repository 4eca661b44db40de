#pragma once

#include "SampleValues.h"
#include "framework/Message.h"
#include "framework/MessageRegistry.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QSet>

#include <functional>
#include <typeinfo>

namespace client_server_protocol {

// Exceptions to the common rules, as the message classes state them.
inline const QSet<NetworkMessageType::Value> validWithEmptyBody = {NetworkMessageType::DataSyncRequiredEvent,
                                                            NetworkMessageType::SimulateServerCrashRequest};
// Bodies that end in a run of entry groups up to the last entry: an extra
// entry is read as the start of one more group.
inline const QSet<NetworkMessageType::Value> endsInRunOfGroups = {NetworkMessageType::PingTimesResponse,
                                                           NetworkMessageType::UserIntercomSummariesResponse};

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

inline void expectSameMessage(const NetworkMessage &actual, const NetworkMessage &expected)
{
    EXPECT_EQ(typeid(actual), typeid(expected));
    EXPECT_EQ(actual.isNull(), expected.isNull());
    EXPECT_EQ(actual.toArgs().toByteArray(), expected.toArgs().toByteArray());
    EXPECT_EQ(actual.toString(), expected.toString());
}

inline QString suffixOf(const QString &typeName)
{
    for (const char *suffix : {"Request", "Response", "Event", "Broadcast", "Command"})
        if (typeName.endsWith(QLatin1String(suffix)))
            return QLatin1String(suffix);
    return QString();
}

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
        (check<MessageClasses>(), ...);
    }

    template<typename MessageClass>
    void addCopyOnly()
    {
        const NetworkMessageType type = MessageClass::messageType;
        SCOPED_TRACE(type.name().toStdString());
        checkClone(sampleOf<MessageClass>());
        EXPECT_FALSE(MessageRegistry::instance().decodeFunction(type));
        EXPECT_TRUE(MessageRegistry::instance().cloneFunction(type));
    }

    template<typename RequestClass, typename ResponseClass>
    void addErrorResponse()
    {
        SCOPED_TRACE(NetworkMessageType(RequestClass::messageType).name().toStdString());
        const qint16 requestValue = RequestClass::messageType;
        const qint16 expectedResponseValue
                = requestValue == NetworkMessageType::InitConnectionRequest
                ? qint16(NetworkMessageType::InitConnectionResponse)
                : qint16(requestValue + 1);
        EXPECT_EQ(ResponseClass::messageType, expectedResponseValue);

        const ResponseError error(QStringLiteral("x"));
        const QSharedPointer<Response> response
                = Response::createErrorResponse(sampleOf<RequestClass>(), error);
        ASSERT_TRUE(response);
        EXPECT_TRUE(response.dynamicCast<ResponseClass>());
        EXPECT_FALSE(response->isNull());
        EXPECT_EQ(response->requestId(), sampleRequestId);
        EXPECT_EQ(response->error().errorCode(), ResponseErrorCode::CommonError);
        EXPECT_EQ(response->error().errorText(), QStringLiteral("x"));
        ++errorResponseCount;
    }

    QList<NetworkMessageType> visitedTypes;
    int errorResponseCount = 0;

private:
    std::function<int()> m_criticalLineCount;

    template<typename X>
    void check()
    {
        const NetworkMessageType type = X::messageType;
        const QString name = type.name();
        SCOPED_TRACE(name.toStdString());
        visitedTypes.append(type);

        const X sample = sampleOf<X>();
        ASSERT_FALSE(sample.isNull());
        const int linesBefore = m_criticalLineCount();
        checkKind(sample, name);
        checkByteRoundTrip(sample);
        checkExtraEntryIgnored(sample);
        checkClone(sample);
        checkNullForm<X>(name);
        EXPECT_EQ(m_criticalLineCount(), linesBefore) << "a valid message logged";
        checkEmptyBody<X>();
        EXPECT_TRUE(sample.toString().startsWith(name + QLatin1Char('[')));
    }

    static void checkKind(const NetworkMessage &sample, const QString &name)
    {
        const QString suffix = suffixOf(name);
        ASSERT_FALSE(suffix.isEmpty());
        EXPECT_EQ(sample.isRequest(), suffix == QLatin1String("Request"));
        EXPECT_EQ(sample.isResponse(), suffix == QLatin1String("Response"));
    }

    static void checkByteRoundTrip(const NetworkMessage &sample)
    {
        for (bool allowCompression : {false, true}) {
            const std::unique_ptr<NetworkMessage> decoded
                    = NetworkMessage::createFromByteArray(sample.toByteArray(allowCompression));
            ASSERT_TRUE(decoded);
            expectSameMessage(*decoded, sample);
        }
    }

    // A body that does not read gives the null form and exactly one log line.
    template<typename X>
    void checkEmptyBody()
    {
        const int linesBefore = m_criticalLineCount();
        const bool isValid = validWithEmptyBody.contains(X::messageType);
        EXPECT_EQ(X::fromArgs(ArgList()).isNull(), !isValid);
        EXPECT_EQ(m_criticalLineCount() - linesBefore, isValid ? 0 : 1);
    }

    template<typename X>
    static void checkExtraEntryIgnored(const X &sample)
    {
        if (endsInRunOfGroups.contains(X::messageType))
            return;
        ArgList args = sample.toArgs();
        args.appendString(QStringLiteral("entry of a newer peer"));
        if constexpr (hasExactCountField<X>)
            EXPECT_FALSE(X::fromArgs(args).isNull());
        else
            expectSameMessage(X::fromArgs(args), sample);
    }

    static void checkClone(const NetworkMessage &sample)
    {
        const std::unique_ptr<NetworkMessage> copy = sample.clone();
        ASSERT_TRUE(copy);
        expectSameMessage(*copy, sample);
    }

    template<typename X>
    static void checkNullForm(const QString &name)
    {
        const X null;
        EXPECT_TRUE(null.isNull());
        if constexpr (printsNullFormAsFields<X>()) {
            EXPECT_TRUE(null.toString().startsWith(name + QLatin1Char('[')));
            EXPECT_NE(null.toString(), name + QLatin1String("[Null]"));
        } else {
            EXPECT_EQ(null.toString(), name + QLatin1String("[Null]"));
        }
        const std::unique_ptr<NetworkMessage> copy = null.clone();
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isNull());
        if (null.isRequest() || null.isResponse()) {
            EXPECT_EQ(null.toArgs().toByteArray().mid(0, 5), QByteArray("\x06\x00\x00\x00\x00", 5));
        }
    }
};

} // namespace client_server_protocol
