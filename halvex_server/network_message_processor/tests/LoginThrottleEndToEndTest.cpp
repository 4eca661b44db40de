#include "ProcessorFixture.h"

#include "messages/connection/HandshakeResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

#include "HalvexServerSettings.h"
#include "LoginThrottle.h"

#include "Pbkdf2Hash.h"
#include "prime/ManualClock.h"
#include "test_support/WaitUntil.h"

#include <vector>

using namespace client_server_protocol;
using halvex_test_client::TestClient;

namespace {

// Many connections at once from one address, as a guesser opens them.
constexpr int simultaneousGuesses = 50;
constexpr int accountCeiling = 10;
constexpr qint64 minutesPerCeilingRefill = 60 / accountCeiling;

// The login throttle at its default burst of five per name and source, with
// a ceiling of ten wrong passwords an hour per name, under a clock the test
// moves: every password check is seen by the hash count.
class LoginThrottleEndToEndTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        createUser(QStringLiteral("alice"), QStringLiteral("wonderland"));
        createUser(QStringLiteral("bob"), QStringLiteral("builder"));
        settleDataSync();
    }

    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        halvex_server_core::HalvexServerSettings settings = ProcessorFixture::serverSettings();
        halvex_server_core::LoginThrottleLimits limits;
        limits.accountFailuresPerHour = accountCeiling;
        settings.setLoginThrottleLimits(limits);
        return settings;
    }

    // Hand-shaken clients from the address, connected all at once.
    std::vector<std::unique_ptr<TestClient>> clientsFrom(const char *address, int count)
    {
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<TestClient>());
            EXPECT_TRUE(
                clients.back()->bindLocalAddress(QHostAddress(QString::fromLatin1(address))));
            clients.back()->startConnecting(port());
        }
        EXPECT_TRUE(test_support::waitUntil([&] {
            return std::all_of(clients.begin(), clients.end(),
                               [](const auto &client) { return client->isEncrypted(); });
        }));
        for (const auto &client : clients)
            EXPECT_TRUE(client->handshake());
        return clients;
    }

    // Each client sends its login before any answer is read; the statuses,
    // in the clients' order.
    static std::vector<int> loginAtOnce(const std::vector<std::unique_ptr<TestClient>> &clients,
                                        const QString &userName, const QString &password)
    {
        for (const auto &client : clients)
            client->send(LoginRequest(client->nextRequestId(), userName, password,
                                      persistent_data_entities::ClientType::Windows, QString(),
                                      true));
        std::vector<int> statuses;
        for (const auto &client : clients) {
            const auto response = client->expectPassingOver<LoginResponse>();
            statuses.push_back(response ? int(response->status().value()) : -1);
        }
        return statuses;
    }

    // One login on a new connection from the address: its status, and the
    // password hashes it cost.
    struct Login
    {
        int status = -1;
        quint64 hashes = 0;
    };
    Login loginFrom(const char *address, const QString &userName, const QString &password)
    {
        const auto client = handshakenClientFrom(QHostAddress(QString::fromLatin1(address)));
        if (!client)
            return {};
        const quint64 before = Pbkdf2Hash::verificationCount();
        const auto response = client->login(userName, password);
        return {response ? int(response->status().value()) : -1,
                Pbkdf2Hash::verificationCount() - before};
    }

    ManualClock m_clock;
};

constexpr int success = LoginResponseStatus::Success;
constexpr int wrongPassword = LoginResponseStatus::InvalidPasswordError;

// A guess is counted when its check starts: of guesses sent at once on many
// connections, five are checked; the rest wait for them and are then
// answered as a wrong password is, unchecked, the right password too.
TEST_F(LoginThrottleEndToEndTest, ABurstOfGuessesAtOnceHashesAtMostFive)
{
    const auto clients = clientsFrom("127.0.0.1", simultaneousGuesses);
    const quint64 before = Pbkdf2Hash::verificationCount();
    const std::vector<int> statuses
        = loginAtOnce(clients, QStringLiteral("alice"), QStringLiteral("guess"));
    EXPECT_EQ(Pbkdf2Hash::verificationCount() - before, 5u);
    EXPECT_EQ(statuses, std::vector<int>(simultaneousGuesses, wrongPassword));
    EXPECT_EQ(m_server->loginThrottle()->refusedTries(), simultaneousGuesses - 5);

    const Login right
        = loginFrom("127.0.0.1", QStringLiteral("alice"), QStringLiteral("wonderland"));
    EXPECT_EQ(right.status, wrongPassword);
    EXPECT_EQ(right.hashes, 0u);
    EXPECT_EQ(loginFrom("127.0.0.1", QStringLiteral("bob"), QStringLiteral("builder")).status,
              success);
}

// Logins with the right password give their tries back: many at once from
// one address all get in, whatever the burst, and leave the burst of wrong
// passwords and the ceiling of the name as they were.
TEST_F(LoginThrottleEndToEndTest, ASuccessNeverCounts)
{
    const auto clients = clientsFrom("127.0.0.1", simultaneousGuesses);
    EXPECT_EQ(loginAtOnce(clients, QStringLiteral("alice"), QStringLiteral("wonderland")),
              std::vector<int>(simultaneousGuesses, success));
    for (int i = 0; i < 5; ++i) {
        const Login wrong
            = loginFrom("127.0.0.1", QStringLiteral("alice"), QStringLiteral("guess"));
        EXPECT_EQ(wrong.status, wrongPassword);
        EXPECT_EQ(wrong.hashes, 1u) << i;
    }
    EXPECT_EQ(loginFrom("127.0.0.1", QStringLiteral("alice"), QStringLiteral("guess")).hashes, 0u);
    EXPECT_EQ(m_server->loginThrottle()->refusedPastCeiling(), 0);
}

// Guesses for one name from many addresses stop at its ceiling; past it only
// the addresses the user logged in from are checked, also after a restart.
TEST_F(LoginThrottleEndToEndTest, PastTheCeilingOfANameOnlyPlacesItLoggedInFromAreChecked)
{
    const QString alice = QStringLiteral("alice");
    const QString right = QStringLiteral("wonderland");
    ASSERT_EQ(loginFrom("127.0.0.2", alice, right).status, success);

    int guessingAddress = 10;
    // Wrong passwords from new addresses, five from each, until one is refused.
    const auto guessUntilRefused = [&] {
        for (int guesses = 0;; ++guesses) {
            const QByteArray address
                = "127.0.1." + QByteArray::number(guessingAddress + guesses / 5);
            const Login guess = loginFrom(address.constData(), alice, QStringLiteral("guess"));
            EXPECT_EQ(guess.status, wrongPassword);
            if (guess.hashes == 0) {
                guessingAddress += guesses / 5 + 1;
                return guesses;
            }
        }
    };
    EXPECT_EQ(guessUntilRefused(), accountCeiling);

    const struct
    {
        const char *what;
        const char *address;
        const char *userName;
        const char *password;
        int status;
        quint64 hashes;
    } rows[] = {
        {"a new place, the right password", "127.0.0.3", "alice", "wonderland", wrongPassword, 0},
        {"the place alice logged in from", "127.0.0.2", "alice", "wonderland", success, 1},
        {"its wrong passwords are checked too", "127.0.0.2", "alice", "guess", wrongPassword, 1},
        {"another name from the new place", "127.0.0.3", "bob", "builder", success, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const Login login = loginFrom(row.address, QString::fromLatin1(row.userName),
                                      QString::fromLatin1(row.password));
        EXPECT_EQ(login.status, row.status);
        EXPECT_EQ(login.hashes, row.hashes);
    }

    // The places a user logged in from outlast a restart; the count of
    // wrong passwords starts again.
    restartServer();
    EXPECT_EQ(guessUntilRefused(), accountCeiling);
    const Login fromHome = loginFrom("127.0.0.2", alice, right);
    EXPECT_EQ(fromHome.status, success);
    EXPECT_EQ(fromHome.hashes, 1u);
    EXPECT_EQ(loginFrom("127.0.0.3", alice, right).hashes, 0u);

    // The ceiling refills one wrong password each tenth of the hour.
    m_clock.advance(minutesPerCeilingRefill * 60 * 1000);
    const Login late = loginFrom("127.0.0.3", alice, right);
    EXPECT_EQ(late.status, success);
    EXPECT_EQ(late.hashes, 1u);
}

} // namespace
