/*
 * Fills the default accounts into a real SQLite store, starts a PublishedPasswordWarner and
 * collects the warnings it logs. The checks cover which accounts are named, in what order, and how
 * this changes when passwords are replaced. Each warning must name the account in double quotes
 * and mention --change-password, and it must never contain one of the published passwords. A
 * warner lives as a child of m_owner, so replacing m_owner ends it.
 */
#include "DefaultInitialDataFiller.h"
#include "PublishedPasswordWarner.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "users/UserPassword.h"

#include <QObject>

#include <memory>

using namespace persistent_data_entities;

namespace {

const char *const PublishedPasswords[] = {"kepno", "zqx", "brund"};

// The default data in a real SQLite storage, and what the warner says of it.
class PublishedPasswordWarnerTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        openDefaultData(QStringLiteral("data.db"));
    }
    // m_owner is replaced before the engine is reset, so any warner parented to the old owner goes
    // away before the engine it was given.
    void openDefaultData(const QString &fileName)
    {
        m_owner = std::make_unique<QObject>();
        m_engine.reset();
        m_engine.reset(engine::Engine::create(
                new storage_impl::StorageImpl(tempPath() + QLatin1Char('/') + fileName, nullptr),
                nullptr));
        DefaultInitialDataFiller(m_engine.get(), true).fill();
    }
    void TearDown() override
    {
        m_owner.reset();
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    void setPassword(const QString &userName, const QString &password)
    {
        const User user = m_engine->userEngine()->findUserByUserName(userName);
        // Every field but the stored password is kept, and the last-modified time goes up by one.
        m_engine->userEngine()->updateUser(
                User(user.userId(), user.userName(), UserPassword::storedFormOfPassword(password),
                     user.status(), user.isAdmin(), user.properties(), user.createdUtcMillis(),
                     user.lastModifiedUtcMillis() + 1));
    }
    // The warner is not deleted here; its parent m_owner owns it.
    void startWarner(bool cloud) { new PublishedPasswordWarner(m_engine.get(), cloud, m_owner.get()); }

    // The accounts the warnings name, in the order they were logged.
    QStringList warnedAccounts()
    {
        QStringList names;
        for (const test_support::CapturedLogLine &line : logs().linesOfType(QtWarningMsg)) {
            for (const char *password : PublishedPasswords)
                EXPECT_FALSE(line.text.contains(QString::fromLatin1(password))) << qPrintable(line.text);
            EXPECT_TRUE(line.text.contains("--change-password")) << qPrintable(line.text);
            // Takes the text between the first two double quotes: a warning reading … "bob" …
            // gives bob.
            const qsizetype start = line.text.indexOf('"') + 1;
            names.append(line.text.mid(start, line.text.indexOf('"', start) - start));
        }
        // Clearing the log lets the next call see only warnings logged after this one.
        logs().clear();
        return names;
    }

    std::unique_ptr<engine::Engine> m_engine;
    // Set by default as well, so TearDown and the first openDefaultData always have an owner to
    // drop.
    std::unique_ptr<QObject> m_owner = std::make_unique<QObject>();
};

TEST_F(PublishedPasswordWarnerTest, EachAccountWithItsPublishedPasswordIsNamedAtStart)
{
    const struct
    {
        const char *changedAccount;
        QStringList warned;
    } cases[] = {
            {"", {"admin", "bob", "alice"}},
            {"admin", {"bob", "alice"}},
            {"bob", {"admin", "alice"}},
            {"alice", {"admin", "bob"}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.changedAccount);
        openDefaultData(QString::fromLatin1(testCase.changedAccount) + QStringLiteral("changed.db"));
        // The empty name is the case in which no password is changed, so all three accounts are
        // warned about.
        if (*testCase.changedAccount)
            setPassword(testCase.changedAccount, QStringLiteral("a password of its own"));
        logs().clear();
        startWarner(false);
        EXPECT_EQ(warnedAccounts(), testCase.warned);
    }
}

// The controlling host replaces the administrator's hash after the start:
// the warning holds for as long as the new hash is still of the published
// password. Without cloud mode nothing is checked after the start.
TEST_F(PublishedPasswordWarnerTest, CloudModeChecksTheAdministratorAgainWhenItsHashIsReplaced)
{
    startWarner(true);
    EXPECT_EQ(warnedAccounts(), QStringList({"admin", "bob", "alice"}));
    setPassword("admin", "kepno");
    // In cloud mode the administrator is checked again when its hash is replaced. Setting the
    // published password once more repeats the warning for admin alone.
    EXPECT_EQ(warnedAccounts(), QStringList({"admin"}));
    setPassword("admin", "the host's password");
    setPassword("bob", "zqx");
    // A password of the host's own gives no warning. Bob's new hash is not checked after the
    // start, so it gives none either.
    EXPECT_EQ(warnedAccounts(), QStringList());

    // Replacing the owner ends the cloud-mode warner. The warner started next, without cloud mode,
    // warns at the start only.
    m_owner = std::make_unique<QObject>();
    setPassword("admin", "kepno");
    startWarner(false);
    EXPECT_EQ(warnedAccounts(), QStringList({"admin", "bob", "alice"}));
    setPassword("admin", "kepno");
    EXPECT_EQ(warnedAccounts(), QStringList());
}

} // namespace
