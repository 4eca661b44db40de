#include "RoomMatesFixture.h"

#include "messages/server_administration/ForceUserToChangeItsPasswordRequest.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/users/CreateUserRequest.h"
#include "messages/users/CreateUserResponse.h"
#include "messages/users/ImportUsersRequest.h"
#include "messages/users/ImportUsersResponse.h"
#include "messages/users/SetUserPasswordRequest.h"
#include "messages/users/SetUserPasswordResponse.h"
#include "messages/users/UsersByUserIdsRequest.h"
#include "messages/users/UsersByUserIdsResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "UserSessionPool.h"

#include "users/User.h"
#include "users/UserPassword.h"

#include <functional>

using namespace client_server_protocol;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserStatus;

namespace {

class PasswordAtRestEndToEndTest : public RoomMatesFixture
{
protected:
    LoginResponseStatus loginStatus(const QString &userName, const QString &password)
    {
        const auto client = handshakenClient();
        const auto response = client ? client->login(userName, password) : nullptr;
        return response ? response->status()
                        : LoginResponseStatus(LoginResponseStatus::UnknownError);
    }
};

// Each road that sets a password stores a salted hash. It opens the account
// with the password and with its SHA-1 form, the two forms a client may send,
// and never with the stored text itself; neither the stored text nor the
// SHA-1 form shows in a log line or in an answer, an administrator's included.
TEST_F(PasswordAtRestEndToEndTest, EveryRoadStoresASaltedHash)
{
    struct Road
    {
        const char *name;
        QString userName;
        // Runs the road, returns the password it set.
        std::function<QString()> run;
    };
    const QList<Road> roads = {
        {"create user", "dave",
         [&] {
             const auto answer = ask<CreateUserResponse, CreateUserRequest>(
                 *m_root, QStringLiteral("dave"), QStringLiteral("d-secret"),
                 persistent_data_entities::UserProperties());
             EXPECT_EQ(errorOf(answer.get()), QString());
             return QStringLiteral("d-secret");
         }},
        {"change password", "carol",
         [&] {
             const auto answer = ask<SetUserPasswordResponse, SetUserPasswordRequest>(
                 *m_carol, m_carolId, QStringLiteral("c-secret"), QStringLiteral("c-n3w-secret"));
             EXPECT_EQ(errorOf(answer.get()), QString());
             return QStringLiteral("c-n3w-secret");
         }},
        {"force a change", "bob",
         [&] {
             const auto answer =
                 ask<ForceUserToChangeItsPasswordResponse, ForceUserToChangeItsPasswordRequest>(
                     *m_root, m_bobId);
             EXPECT_EQ(errorOf(answer.get()), QString());
             return answer ? answer->newTemporaryPassword() : QString();
         }},
        {"import", "erin",
         [&] {
             const auto answer = ask<ImportUsersResponse, ImportUsersRequest>(
                 *m_root, QList<UserToImport>{UserToImport(QStringLiteral("erin"),
                                                           QStringLiteral("e-secret"),
                                                           UserStatus::Active, false, {}, {}, {})});
             EXPECT_EQ(errorOf(answer.get()), QString());
             return QStringLiteral("e-secret");
         }},
    };
    QStringList secrets;
    QList<qint64> userIds;
    for (const Road &road : roads) {
        const QString password = road.run();
        const User user = m_engine->userEngine()->findUserByUserName(road.userName);
        ASSERT_FALSE(user.isNull()) << road.name;
        const QString stored = user.passwordHash();
        const QString sha1 = User::passwordHashFromPassword(password);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << road.name;
        EXPECT_FALSE(stored.contains(sha1)) << road.name;
        EXPECT_EQ(loginStatus(road.userName, password), LoginResponseStatus::Success) << road.name;
        EXPECT_EQ(loginStatus(road.userName, sha1), LoginResponseStatus::Success) << road.name;
        EXPECT_EQ(loginStatus(road.userName, stored), LoginResponseStatus::InvalidPasswordError)
            << road.name;
        secrets << sha1 << stored.section(QLatin1Char('$'), 2);
        userIds.append(user.userId());
    }

    const auto seen = ask<UsersByUserIdsResponse, UsersByUserIdsRequest>(*m_root, userIds);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->users().size(), userIds.size());
    for (const User &user : seen->users())
        EXPECT_TRUE(user.passwordHash().isEmpty()) << user.userName().toStdString();
    for (const test_support::CapturedLogLine &line : logs().lines()) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.text.contains(secret)) << line.text.toStdString();
    }
}

// Logins sent in a row on one connection: the second is refused at once
// while the first is being checked, so a peer cannot queue checks faster
// than they run; the first goes on. On a loaded machine the socket thread
// may hand the second over only after the first check ended; it is then
// refused as a login on a connection already logged in, after the first
// answer. Either way it makes no session.
TEST_F(PasswordAtRestEndToEndTest, OneLoginAtATimePerConnection)
{
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    const auto login = [](int requestId) {
        return halvex_test_client::TestClient::framed(LoginRequest(
            requestId, QStringLiteral("alice"), QStringLiteral("a-secret"),
            persistent_data_entities::ClientType::LinuxDesktop, QString(), false));
    };
    const int firstId = client->nextRequestId();
    const int secondId = client->nextRequestId();
    client->sendRaw(login(firstId) + login(secondId));

    const auto earlier = client->expectPassingOver<LoginResponse>();
    ASSERT_TRUE(earlier);
    const auto later = client->expectPassingOver<LoginResponse>();
    ASSERT_TRUE(later);
    const bool isRefusedFirst = earlier->requestId() == secondId;
    const LoginResponse &refused = isRefusedFirst ? *earlier : *later;
    const LoginResponse &accepted = isRefusedFirst ? *later : *earlier;
    EXPECT_EQ(refused.requestId(), secondId);
    // A login answer carries its status, not an error text.
    EXPECT_EQ(refused.status(), LoginResponseStatus::UnknownError);
    EXPECT_TRUE(refused.userSessionId().isEmpty());
    EXPECT_EQ(accepted.requestId(), firstId);
    EXPECT_EQ(accepted.status(), LoginResponseStatus::Success);
    EXPECT_EQ(m_server->userSessionPool()->userSessionsByUserId(m_aliceId).size(), 2);
}

} // namespace
