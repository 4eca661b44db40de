#include "MessageBytes.h"
#include "MessageGroups.h"
#include "conformance/ConformanceVisitor.h"

#include "test_support/LogCapturingTest.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

using namespace client_server_protocol;

namespace {

// The folder that HALVEX_WRITE_FUZZ_SEEDS names receives the seeds of
// NetworkMessageFuzzer (see the README): the checked-in ones live in
// fuzz/corpus/NetworkMessageFuzzer/.
const char *const outputVariable = "HALVEX_WRITE_FUZZ_SEEDS";

// How many classes also get a compressed seed: those with the largest
// sample bodies among the compressible types.
constexpr qsizetype compressedSeedCount = 4;

class FuzzSeedCorpusTest : public test_support::LogCapturingTest
{
};

struct Seed
{
    QString fileName;
    QByteArray bytes;
    NetworkMessageType type; // Unknown for a seed that must not decode
    QByteArray body;
};

QList<Seed> seedsOf(const ConformanceVisitor &visitor)
{
    QList<Seed> seeds;
    QList<qsizetype> compressible;
    for (qsizetype i = 0; i < visitor.visitedTypes.size(); ++i) {
        const NetworkMessageType type = visitor.visitedTypes.at(i);
        const QByteArray &body = visitor.sampleBodies.at(i);
        seeds.append({type.name(), message_bytes::plainMessage(type, body), type, body});
        if (type.isCompressible())
            compressible.append(i);
    }
    // Largest first; equal sizes in the order visited, so the seeds stay the same.
    std::sort(compressible.begin(), compressible.end(), [&](qsizetype a, qsizetype b) {
        return std::pair(-visitor.sampleBodies.at(a).size(), a)
               < std::pair(-visitor.sampleBodies.at(b).size(), b);
    });
    for (qsizetype i : compressible.first(std::min(compressedSeedCount, compressible.size()))) {
        const NetworkMessageType type = visitor.visitedTypes.at(i);
        const QByteArray &body = visitor.sampleBodies.at(i);
        seeds.append({type.name() + QLatin1String("_compressed"),
                      message_bytes::compressedMessage(type, body), type, body});
    }
    seeds.append({QStringLiteral("regression_nested_logout_compressed"),
                  message_bytes::nestedLogoutCompressed(), NetworkMessageType::Unknown, {}});
    return seeds;
}

// Every seed reads back as the sample it was made from, compressed ones
// included (whatever their size), so the fuzzer starts from messages the
// server accepts; the regression seed is refused.
TEST_F(FuzzSeedCorpusTest, seedsDecodeToTheirSamplesAndAreWrittenWhenAsked)
{
    ConformanceVisitor visitor([this] { return criticalCount(); });
    addAllMessageGroups(visitor);
    const QList<Seed> seeds = seedsOf(visitor);
    ASSERT_EQ(seeds.size(), visitor.visitedTypes.size() + compressedSeedCount + 1);

    for (const Seed &seed : seeds) {
        SCOPED_TRACE(seed.fileName.toStdString());
        const std::unique_ptr<NetworkMessage> decoded = NetworkMessage::createFromByteArray(seed.bytes);
        if (seed.type == NetworkMessageType::Unknown) {
            EXPECT_FALSE(decoded);
            continue;
        }
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->type(), seed.type);
        EXPECT_EQ(decoded->toArgs().toByteArray(), seed.body);
    }

    const QString folder = qEnvironmentVariable(outputVariable);
    if (folder.isEmpty())
        return;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Seed &seed : seeds) {
        QFile file(QDir(folder).filePath(seed.fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(file.fileName());
        ASSERT_EQ(file.write(seed.bytes), seed.bytes.size());
    }
}

} // namespace
