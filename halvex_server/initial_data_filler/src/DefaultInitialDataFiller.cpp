/*
 * Builds the default accounts, rooms and welcome messages through the engine, along with the HTML
 * texts of those messages. fill() creates the three users first and looks their ids up by user
 * name. It then creates the two private rooms and looks them up by user pair, creates the welcome
 * room, and finally posts the three texts, so each step needs the ones before it. The welcome
 * texts and publishedAccounts() take the user names and passwords from the same constants, so what
 * the messages publish matches the accounts created.
 */
#include "DefaultInitialDataFiller.h"

#include "DefaultUserPictures.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"

#include "prime/Clock.h"
#include "users/UserPassword.h"

#include <QStringList>

using namespace persistent_data_entities;

namespace {

const QString GettingStartedVideoUrl = QStringLiteral("https://www.halvex.example/getting-started");
const QString WebSiteUrl = QStringLiteral("https://www.halvex.example");
const QString WebSiteDomain = QStringLiteral("www.halvex.example");
const QString FeedbackUrl = QStringLiteral("https://www.halvex.example/feedback");

// Builds an HTML anchor; url and text go in as they are, without escaping.
QString link(const QString &url, const QString &text)
{
    return QStringLiteral("<a href=\"") + url + QStringLiteral("\">") + text
            + QStringLiteral("</a>");
}

// Lines joined by a line feed, with an empty first and last line.
QString html(const QStringList &lines)
{
    // For the lines a and b this gives a line feed, a, a line feed, b and a final line feed.
    return QStringLiteral("\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n");
}

// The login and password shown in the message are the ones createUser() receives for that account,
// since both come from the same constants.
QString testUserWelcomeText(const QString &userName, const QString &password)
{
    return html({
            QStringLiteral("<p>Hello, I'm a test user. You can log into my account to test chat "
                           "functions</p>"),
            QStringLiteral("<ul>"),
            QStringLiteral("\t<li>Login: <em>") + userName + QStringLiteral("</em>, password: <em>")
                    + password + QStringLiteral("</em>.</li>"),
            QStringLiteral("\t<li>Watch our ") + link(GettingStartedVideoUrl, QStringLiteral("getting started"))
                    + QStringLiteral(" tutorials"),
            QStringLiteral(" to learn how to use Halvex test users.</li>"),
            QStringLiteral("</ul>"),
    });
}

// Changing one of these changes both the created account and what the welcome texts and
// publishedAccounts() report.
const QString AdminUserName = QStringLiteral("admin");
const QString BobUserName = QStringLiteral("bob");
const QString AliceUserName = QStringLiteral("alice");
const QString AdminPassword = QStringLiteral("kepno");
const QString BobPassword = QStringLiteral("zqx");
const QString AlicePassword = QStringLiteral("brund");

} // namespace

DefaultInitialDataFiller::DefaultInitialDataFiller(engine::Engine *engine, bool cloud)
    : m_engine(engine)
    , m_cloud(cloud)
{
}

QList<DefaultInitialDataFiller::PublishedAccount> DefaultInitialDataFiller::publishedAccounts()
{
    return {{AdminUserName, AdminPassword}, {BobUserName, BobPassword}, {AliceUserName, AlicePassword}};
}

QString DefaultInitialDataFiller::bobWelcomeText()
{
    return testUserWelcomeText(BobUserName, BobPassword);
}

QString DefaultInitialDataFiller::aliceWelcomeText()
{
    return testUserWelcomeText(AliceUserName, AlicePassword);
}

QString DefaultInitialDataFiller::welcomeRoomText()
{
    return html({
            QStringLiteral("<h2>Welcome to Halvex Messenger!") + QString::fromUcs4(U"\U0001F44B")
                    + QStringLiteral("</h2>"),
            QStringLiteral("<p>You've successfully set up a new Halvex server and can now begin "
                           "creating your"),
            QStringLiteral(" collaboration space. Here's what you can do next:</p>"),
            QStringLiteral("<ul>"),
            QStringLiteral("\t<li>Watch our getting started ")
                    + link(GettingStartedVideoUrl, QStringLiteral("video guide")),
            QStringLiteral("to get acquainted with Halvex setup and usage</li>"),
            QStringLiteral("\t<li>Use the test users Alice and Bob to practice and explore the "
                           "platform</li>"),
            QStringLiteral("\t<li>Start setting up the collaboration environment for your team "
                           "members when you're ready</li>"),
            QStringLiteral("\t<li>Contact our live 24/7 support via live chat button at ")
                    + link(WebSiteUrl, WebSiteDomain) + QStringLiteral(" if you have issues</li>"),
            QStringLiteral("\t<li>Let us know what we can do to make Halvex better via ")
                    + link(FeedbackUrl, QStringLiteral("feedback")) + QStringLiteral(" form</li>"),
            QStringLiteral("</ul>"),
    });
}

void DefaultInitialDataFiller::fill()
{
    const DefaultUserPictures &pictures = DefaultUserPictures::instance();
    const qint64 now = Clock::current().utcMillis();
    // The administrator gets creation time 0 in cloud mode; the test users always get the current
    // time.
    createUser(AdminUserName, QStringLiteral("Admin"), AdminPassword, true, m_cloud ? 0 : now,
               pictures.adminUserPicture);
    createUser(BobUserName, QStringLiteral("Bob (Test User)"), BobPassword, false, now,
               pictures.bobUserPicture);
    createUser(AliceUserName, QStringLiteral("Alice (Test User)"), AlicePassword, false, now,
               pictures.aliceUserPicture);

    engine::UserEngine *userEngine = m_engine->userEngine();
    // The ids are looked up by user name after creation rather than kept from createUser().
    const qint64 adminId = userEngine->findUserByUserName(AdminUserName).userId();
    const qint64 bobId = userEngine->findUserByUserName(BobUserName).userId();
    const qint64 aliceId = userEngine->findUserByUserName(AliceUserName).userId();

    engine::RoomEngine *roomEngine = m_engine->roomEngine();
    roomEngine->createPrivateRoom(adminId, bobId);
    roomEngine->createPrivateRoom(adminId, aliceId);
    // As with the users, the rooms are looked up by their two members after creation.
    const qint64 adminBobRoomId = roomEngine->findPrivateRoomByUserIds(adminId, bobId).roomId();
    const qint64 adminAliceRoomId = roomEngine->findPrivateRoomByUserIds(adminId, aliceId).roomId();
    const qint64 welcomeRoomId = createWelcomeRoom({adminId, bobId, aliceId}, now);

    engine::TextMessageEngine *textMessageEngine = m_engine->textMessageEngine();
    // Every post is HTML markup of the regular type, with empty message properties.
    const auto post = [textMessageEngine](qint64 userId, qint64 roomId, const QString &text) {
        textMessageEngine->createNewTextMessage(userId, roomId, 0, TextMessageType::Regular,
                                                TextMarkupType::TextHtml, text,
                                                TextMessageProperties());
    };
    post(bobId, adminBobRoomId, bobWelcomeText());
    post(aliceId, adminAliceRoomId, aliceWelcomeText());
    // Bob, not the administrator, posts the welcome room text.
    post(bobId, welcomeRoomId, welcomeRoomText());
}

void DefaultInitialDataFiller::createUser(const QString &userName, const QString &nickname,
                                          const QString &password, bool isAdmin,
                                          qint64 createdUtcMillis, const QByteArray &picture)
{
    UserProperties properties;
    properties.setNickname(nickname);
    engine::UserEngine *userEngine = m_engine->userEngine();
    // The id is taken from the engine before the user is built, and that same id then receives the
    // picture.
    const qint64 userId = userEngine->nextUserId();
    // Only the stored form of the password goes into the User, and the creation time is passed for
    // both of the last two arguments.
    userEngine->createUser(User(userId, userName, UserPassword::storedFormOfPassword(password),
                                UserStatus::Active, isAdmin, properties, createdUtcMillis,
                                createdUtcMillis));
    m_engine->userPictureEngine()->setUserPictureImageData(userId, picture,
                                                           UserPictureProperties());
}

qint64 DefaultInitialDataFiller::createWelcomeRoom(const QList<qint64> &userIds, qint64 now)
{
    engine::RoomEngine *roomEngine = m_engine->roomEngine();
    // As with users, the room id is taken before the room and its member relations are built.
    const qint64 roomId = roomEngine->nextRoomId();
    UserToRoomRelationProperties pinned;
    pinned.setPinned(true);
    UserToRoomRelationList relations;
    // Each listed user joins with the room pinned.
    for (qint64 userId : userIds)
        relations.append(UserToRoomRelation(userId, roomId, pinned));
    roomEngine->createRoom(Room(roomId, RoomType::Public, QStringLiteral("Welcome!"),
                                RoomProperties(), now, now),
                           relations);
    return roomId;
}
