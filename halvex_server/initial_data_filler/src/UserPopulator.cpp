/*
 * Creates users for the test data: the administrator from prepare, then the configured number of
 * test users, drawn in turn from the character source. Each step creates at most 1000 users and
 * logs its progress. m_count counts every user made, the administrator included, and ends the run
 * once it passes the configured total. m_userNameCounts makes repeated character names unique.
 */
#include "UserPopulator.h"

#include "TestDataFillerContext.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "misc/PercentFormat.h"
#include "prime/Clock.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QDebug>
#include <QElapsedTimer>

using namespace persistent_data_entities;

namespace initial_data_filler_impl {

namespace {

const QString adminUserName = QStringLiteral("admin");
const QString adminPassword = QStringLiteral("kepno");

} // namespace

UserPopulator::UserPopulator(TestDataFillerContext *context, QObject *parent)
    : Populator(context, Pacing::TimerInterval, 10, parent)
    , m_characterSource(context->config().charactersDirs())
{
}

void UserPopulator::prepare()
{
    Character admin;
    admin.isNull = false;
    admin.userName = adminUserName;
    admin.nickname = QStringLiteral("Admin");
    createUser(admin);
}

void UserPopulator::createNextBatchOfUsers()
{
    QElapsedTimer timer;
    timer.start();
    const int total = m_context->config().totalNumberOfUsers();
    // With no picture to draw from, the administrator made in prepare stays the only user, and the
    // run ends at once.
    if (m_characterSource.isEmpty() && total > 0) {
        qCritical() << "No test users made: no picture (*.jpg) found in" << "characters_dirs";
        finish();
        return;
    }
    for (int i = 0; i < 1000; ++i) {
        // m_count already holds 1 for the administrator. With a total of 7, users are made while
        // m_count runs from 1 to 7, so seven test users are made. When m_count reaches 8, the run
        // finishes.
        if (total < m_count) {
            qDebug() << "Done.";
            finish();
            break;
        }
        createUser(m_characterSource.next());
    }
    qDebug().noquote().nospace() << m_count << " users created; " << formatPercent(m_count, total)
                                 << ", elapsed: " << timer.elapsed() << " millis";
}

void UserPopulator::createUser(const Character &character)
{
    // The first use of a name gets count 0 and keeps the bare name; later uses get "red1", "red2"
    // and a nickname ending in " 1", " 2".
    const int n = m_userNameCounts.value(character.userName);
    m_userNameCounts.insert(character.userName, n + 1);
    QString userName = character.userName;
    QString nickname = character.nickname;
    if (n != 0) {
        userName += QString::number(n);
        nickname += QLatin1Char(' ') + QString::number(n);
    }
    ++m_count;

    // Admin rights and the fixed password depend on the base name, before any number is appended.
    const bool isAdmin = character.userName == adminUserName;
    const QString password = isAdmin ? adminPassword : character.userName;
    UserProperties properties;
    properties.setNickname(nickname);
    const qint64 now = Clock::current().utcMillis();
    engine::UserEngine *users = m_context->engine()->userEngine();
    const qint64 userId = users->nextUserId();
    users->createUser(User(userId, userName, UserPassword::storedFormOfPassword(password),
                           UserStatus::Active, isAdmin, properties, now, now));
    const QByteArray picture = character.readPicture();
    // A character without picture data still gets its account; only the picture is skipped.
    if (!picture.isEmpty())
        m_context->engine()->userPictureEngine()->setUserPictureImageData(userId, picture, {});
}

} // namespace initial_data_filler_impl

#include "moc_UserPopulator.cpp"
