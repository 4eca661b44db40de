#pragma once

#include <QList>
#include <QString>

namespace engine {
class Engine;
}

// The data a new server starts with, so that it can be tried at once: the
// administrator "admin", the test users "bob" and "alice" with their pictures,
// a private room between the administrator and each test user, the public
// room "Welcome!" with all three pinned, and a welcome message in each room.
// Writes through the engine and checks no result: a step the engine refuses
// is logged there and the next step goes on.
class DefaultInitialDataFiller
{
public:
    // The engine is not owned. In cloud mode the administrator carries the
    // creation time 0.
    DefaultInitialDataFiller(engine::Engine *engine, bool cloud);

    void fill();

    // An account that the filler creates, with the password that the welcome
    // texts and the documentation publish.
    struct PublishedAccount
    {
        QString userName;
        QString password;
    };
    // admin, bob and alice, in the order they are created.
    static QList<PublishedAccount> publishedAccounts();

    static QString bobWelcomeText();
    static QString aliceWelcomeText();
    static QString welcomeRoomText();

private:
    void createUser(const QString &userName, const QString &nickname, const QString &password,
                    bool isAdmin, qint64 createdUtcMillis, const QByteArray &picture);
    // Returns the new room's id.
    qint64 createWelcomeRoom(const QList<qint64> &userIds, qint64 now);

    engine::Engine *m_engine;
    bool m_cloud;
};
