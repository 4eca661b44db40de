/*
 * Feeds every message group to one visitor and then checks that the visit and the registry match.
 * The visit must cover as many types as the registry can decode and as many error responses as it
 * lists, and each visited type must have a decode function.
 */
#include "MessageGroups.h"
#include "conformance/ConformanceVisitor.h"
#include "framework/MessageRegistry.h"

#include "test_support/LogCapturingTest.h"

using namespace client_server_protocol;

namespace {

class MessageConformanceTest : public test_support::LogCapturingTest
{
};

TEST_F(MessageConformanceTest, everyRegisteredClassFollowsTheCommonRules)
{
    ConformanceVisitor visitor([this] { return criticalCount(); });
    addAllMessageGroups(visitor);

    EXPECT_EQ(MessageRegistry::instance().decodableTypes().size(), visitor.visitedTypes.size());
    EXPECT_EQ(MessageRegistry::instance().errorResponseTypes().size(), visitor.errorResponseCount);
    // The unregistered types are gathered into a set, so a failure prints the offending type
    // values and not just a count.
    EXPECT_EQ(QSet<qint16>(), [&] {
        QSet<qint16> unregistered;
        for (NetworkMessageType type : visitor.visitedTypes)
            if (!MessageRegistry::instance().decodeFunction(type))
                unregistered.insert(type.toInt16());
        return unregistered;
    }());
}

} // namespace
