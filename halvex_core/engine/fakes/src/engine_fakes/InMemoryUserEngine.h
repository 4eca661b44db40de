/*
 * Declares the in-memory user engine, which holds its own users and relies on the owning
 * InMemoryEngine for events, lookup counting and memberships.
 */
#pragma once

#include "engine/UserEngine.h"

#include <QMap>

namespace engine_fakes {

class InMemoryEngine;

// Users by id; writes announce UserCreated, UserUpdated and UserDeleted.
class InMemoryUserEngine : public engine::UserEngine
{
public:
    explicit InMemoryUserEngine(InMemoryEngine *engine);

    // One past the largest stored id, or 1 when there are no users.
    qint64 nextUserId() override;
    void createUser(const persistent_data_entities::User &user) override;
    void updateUser(const persistent_data_entities::User &user) override;
    // Only the user and its memberships go.
    void deleteUser(qint64 userId) override;
    persistent_data_entities::UserSet allUsers() override;
    persistent_data_entities::User findUserByUserId(qint64 userId) override;
    persistent_data_entities::User findUserByUserName(const QString &userName) override;
    persistent_data_entities::User findUserByEmailAddress(const QString &emailAddress) override;
    persistent_data_entities::UserSet usersByUserIds(const QList<qint64> &userIds) override;
    persistent_data_entities::UserSet usersByRoomId(qint64 roomId) override;
    QList<qint64> userIdsByRoomId(qint64 roomId) override;
    QList<qint64> userIdsToNotifyAboutUser(qint64 userId) override;
    bool isUserNameTaken(const QString &userName) const override;

private:
    // The engine given at construction; it emits every event and supplies the relation engine.
    InMemoryEngine *m_engine;
    // Keyed by user id; the key order sets nextUserId's result and the order of allUsers.
    QMap<qint64, persistent_data_entities::User> m_users;
};

} // namespace engine_fakes
