/*
 * Runs the shared per-class checks that ConformanceVisitor's templates feed with ClassFacts,
 * ErrorResponseFacts or a copy-only sample. For each decodable class, check tests its
 * request/response kind against its name, a byte round trip with and without compression,
 * tolerance of an appended entry, cloning, the null form, and decoding an empty body. Decoding
 * goes through the registry's decode function for the type. The critical-line counter given to the
 * constructor is read before and after steps to tell whether they logged. Each visited type and
 * its sample body are appended in step, and error responses are counted.
 */
#include "conformance/ConformanceVisitor.h"

#include "test_support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

#include <typeinfo>

namespace client_server_protocol {

namespace {

// Exceptions to the common rules, as the message classes state them.
const QSet<qint16> validWithEmptyBody = {qint16(NetworkMessageType::DataSyncRequiredEvent),
                                         qint16(NetworkMessageType::SimulateServerCrashRequest)};
// Bodies that end in a run of entry groups up to the last entry: an extra
// entry is read as the start of one more group.
const QSet<qint16> endsInRunOfGroups = {qint16(NetworkMessageType::PingTimesResponse),
                                        qint16(NetworkMessageType::UserIntercomSummariesResponse)};

// Comparing the dynamic type, null flag, body bytes and text form together catches two classes
// that share a body layout but differ in class or printing.
void expectSameMessage(const NetworkMessage &actual, const NetworkMessage &expected)
{
    EXPECT_EQ(typeid(actual), typeid(expected));
    EXPECT_EQ(actual.isNull(), expected.isNull());
    EXPECT_EQ(actual.toArgs().toByteArray(), expected.toArgs().toByteArray());
    EXPECT_EQ(actual.toString(), expected.toString());
}

// Suffixes are tried in list order, so "PingTimesResponse" gives "Response". A name with none of
// them gives an empty string, which checkKind treats as a failure.
QString suffixOf(const QString &typeName)
{
    for (const char *suffix : {"Request", "Response", "Event", "Broadcast", "Command"})
        if (typeName.endsWith(QLatin1String(suffix)))
            return QLatin1String(suffix);
    return QString();
}

void checkKind(const NetworkMessage &sample, const QString &name)
{
    const QString suffix = suffixOf(name);
    ASSERT_FALSE(suffix.isEmpty());
    // Names ending in Event, Broadcast or Command must be neither a request nor a response.
    EXPECT_EQ(sample.isRequest(), suffix == QLatin1String("Request"));
    EXPECT_EQ(sample.isResponse(), suffix == QLatin1String("Response"));
}

void checkByteRoundTrip(const NetworkMessage &sample)
{
    // Both encodings must decode through createFromByteArray to the same message.
    for (bool allowCompression : {false, true}) {
        const std::unique_ptr<NetworkMessage> decoded
                = NetworkMessage::createFromByteArray(sample.toByteArray(allowCompression));
        ASSERT_TRUE(decoded);
        expectSameMessage(*decoded, sample);
    }
}

// The class's fromArgs through the registry: null for the null form.
std::unique_ptr<NetworkMessage> decode(NetworkMessageType type, const ArgList &args)
{
    // Returns null both when no decode function is registered and when the class refuses the body,
    // so the ASSERT_TRUE calls below fail in either case.
    const MessageRegistry::DecodeFunction decodeFunction
            = MessageRegistry::instance().decodeFunction(type);
    return decodeFunction ? decodeFunction(args) : nullptr;
}

void checkExtraEntryIgnored(const ClassFacts &facts)
{
    // In these classes the appended string would be read as the start of one more group, so the
    // test would not apply.
    if (endsInRunOfGroups.contains(facts.type.toInt16()))
        return;
    ArgList args = facts.sample->toArgs();
    args.appendString(QStringLiteral("entry of a newer peer"));
    const std::unique_ptr<NetworkMessage> decoded = decode(facts.type, args);
    ASSERT_TRUE(decoded);
    // A class with an exact-count field must still decode, but its optional entry stays unread, so
    // equality with the sample is not expected.
    if (!facts.hasExactCountField)
        expectSameMessage(*decoded, *facts.sample);
}

void checkClone(const NetworkMessage &sample)
{
    const std::unique_ptr<NetworkMessage> copy = sample.clone();
    ASSERT_TRUE(copy);
    expectSameMessage(*copy, sample);
}

void checkNullForm(const ClassFacts &facts, const QString &name)
{
    const NetworkMessage &null = *facts.null;
    EXPECT_TRUE(null.isNull());
    // Classes whose traits label the null flag differently, or not at all, print their fields, so
    // only the name prefix is checked and "[Null]" must not appear.
    if (facts.printsNullFormAsFields) {
        EXPECT_TRUE(null.toString().startsWith(name + QLatin1Char('[')));
        EXPECT_NE(null.toString(), name + QLatin1String("[Null]"));
    } else {
        EXPECT_EQ(null.toString(), name + QLatin1String("[Null]"));
    }
    const std::unique_ptr<NetworkMessage> copy = null.clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isNull());
    // Only requests and responses carry this fixed five-byte prefix at the start of the null
    // form's body.
    if (null.isRequest() || null.isResponse()) {
        EXPECT_EQ(null.toArgs().toByteArray().mid(0, 5), QByteArray("\x06\x00\x00\x00\x00", 5));
    }
}

} // namespace

void ConformanceVisitor::check(const ClassFacts &facts)
{
    const QString name = facts.type.name();
    SCOPED_TRACE(name.toStdString());
    // These appends come before any ASSERT, so a class that fails still keeps visitedTypes and
    // sampleBodies the same length and in the same order.
    visitedTypes.append(facts.type);
    sampleBodies.append(facts.sample->toArgs().toByteArray());

    ASSERT_FALSE(facts.sample->isNull());
    ASSERT_TRUE(MessageRegistry::instance().decodeFunction(facts.type));
    // The count is taken after the ASSERTs, and checkEmptyBody runs only after the comparison
    // below, because a refused empty body is expected to log one line.
    const int linesBefore = m_criticalLineCount();
    checkKind(*facts.sample, name);
    checkByteRoundTrip(*facts.sample);
    checkExtraEntryIgnored(facts);
    checkClone(*facts.sample);
    checkNullForm(facts, name);
    EXPECT_EQ(m_criticalLineCount(), linesBefore) << "a valid message logged";
    checkEmptyBody(facts);
    EXPECT_TRUE(facts.sample->toString().startsWith(name + QLatin1Char('[')));
}

// A body that does not read gives the null form and exactly one log line.
void ConformanceVisitor::checkEmptyBody(const ClassFacts &facts)
{
    const int linesBefore = m_criticalLineCount();
    const bool isValid = validWithEmptyBody.contains(facts.type.toInt16());
    // The listed types decode from an empty body without logging. Every other type must return
    // null and log exactly one critical line.
    EXPECT_EQ(decode(facts.type, ArgList()) == nullptr, !isValid);
    EXPECT_EQ(m_criticalLineCount() - linesBefore, isValid ? 0 : 1);
}

void ConformanceVisitor::checkCopyOnly(NetworkMessageType type, const NetworkMessage &sample)
{
    SCOPED_TRACE(type.name().toStdString());
    checkClone(sample);
    // Copy-only classes must have a clone function but no decode function.
    EXPECT_FALSE(MessageRegistry::instance().decodeFunction(type));
    EXPECT_TRUE(MessageRegistry::instance().cloneFunction(type));
}

void ConformanceVisitor::checkErrorResponse(const ErrorResponseFacts &facts)
{
    SCOPED_TRACE(facts.requestType.name().toStdString());
    const qint16 requestValue = facts.requestType.toInt16();
    // The response type follows the request type by one, so a request value of 20 expects 21.
    // InitConnectionRequest is the one exception and maps to InitConnectionResponse.
    const qint16 expectedResponseValue = requestValue == NetworkMessageType::InitConnectionRequest
            ? qint16(NetworkMessageType::InitConnectionResponse)
            : qint16(requestValue + 1);
    EXPECT_EQ(facts.responseType.toInt16(), expectedResponseValue);

    ASSERT_TRUE(facts.response);
    EXPECT_TRUE(facts.isOfResponseClass);
    EXPECT_FALSE(facts.response->isNull());
    // The request id and the error text "x" are the ones addErrorResponse passes to
    // createErrorResponse.
    EXPECT_EQ(facts.response->requestId(), sampleRequestId);
    EXPECT_EQ(facts.response->error().errorCode(), ResponseErrorCode::CommonError);
    EXPECT_EQ(facts.response->error().errorText(), QStringLiteral("x"));
    // The test compares this count with the registry's error response types.
    ++errorResponseCount;
}

} // namespace client_server_protocol
