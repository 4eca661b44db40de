#include "RequestRuleTable.h"
#include "RequesterFixture.h"

#include "impl/PermissionChecker.h"
#include "impl/RequestTable.h"

#include "test_support/QtPrinters.h"

#include <QSet>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using network_message_processor_impl::RequestStage;
using network_message_processor_impl::requestRowOf;
using permission_watchers::Permission;

namespace {

class RequestRuleTableTest : public RequesterFixture
{
protected:
    // "+" for a grant, "-" for a denial, in the order of requesters().
    QString decisionsOn(const NetworkMessage &message)
    {
        QString decisions;
        for (qint64 requesterId : requesters()) {
            const Permission permission
                    = PermissionChecker(requesterId, m_engine).checkPermission(message);
            decisions += permission.isGranted() ? QLatin1Char('+') : QLatin1Char('-');
        }
        return decisions;
    }

    qint64 targetOf(const ExpectedRule &rule) const
    {
        return rule.target == SampleTarget::Outsider ? m_carolId : m_bobId;
    }
};

// Each row's rule is run for the five requesters on a message that names the
// fixture's room, message, attachment and target user: a rule loosened to
// "allowed", or narrowed to administrators, changes the decisions.
TEST_F(RequestRuleTableTest, EveryTypeIsDecidedAsItsExpectedRuleSays)
{
    for (const ExpectedRule &rule : expectedRequestRules()) {
        const QString name = NetworkMessageType(rule.type).name();
        const auto *row = requestRowOf(NetworkMessageType(rule.type));
        ASSERT_TRUE(row) << qPrintable(name);
        const auto message = sampleMessageOf(NetworkMessageType(rule.type), sampleIdsFor(targetOf(rule)));
        ASSERT_TRUE(message) << qPrintable(name);
        if (rule.who == nullptr) {
            EXPECT_EQ(row->stage, RequestStage::BeforeLogin) << qPrintable(name);
            EXPECT_FALSE(row->rule) << qPrintable(name);
            EXPECT_EQ(decisionsOn(*message), QStringLiteral("-----")) << qPrintable(name);
            continue;
        }
        EXPECT_EQ(row->stage, RequestStage::AfterLogin) << qPrintable(name);
        EXPECT_EQ(decisionsOn(*message), QLatin1String(rule.who->decisions))
                << qPrintable(name) << ": expected " << rule.who->name;
        // The other rights of a requester in the room do not matter.
        if (rule.who == &administrators) {
            EXPECT_EQ(PermissionChecker(m_daveId, m_engine).checkPermission(*message).text(),
                      QStringLiteral("Admin rights required"))
                    << qPrintable(name);
        }
    }
}

// A type that the table does not expect is neither served nor allowed: a row
// added without its rule written down here fails.
TEST_F(RequestRuleTableTest, OnlyTheExpectedTypesHaveARow)
{
    QSet<qint16> expected;
    for (const ExpectedRule &rule : expectedRequestRules())
        expected.insert(rule.type);
    QList<qint16> unexpected;
    for (qint16 type = 0; type <= NetworkMessageType::maxMessageTypeValue; ++type) {
        if (requestRowOf(NetworkMessageType(type)) && !expected.contains(type))
            unexpected.append(type);
    }
    EXPECT_EQ(unexpected, QList<qint16>());
}

} // namespace
