/*
 * Declares the user engine. updateUser, on a switch to DeletionInProgress, leads to
 * scheduleDeletion and then to deleteUser. deleteUser removes dependents through
 * deleteWhatHangsOnUser before removing the user itself. Changes are published through the
 * engineEvent signal by way of AtomicOperations.
 */
#pragma once

#include "engine/UserEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class UserEngineImpl : public engine::UserEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    UserEngineImpl(storage::Storage *storage, engine::Engine *engine);

    qint64 nextUserId() override;
    void createUser(const persistent_data_entities::User &user) override;
    void updateUser(const persistent_data_entities::User &user) override;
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

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    // Starts a delayed deleteUser on a timer owned by this object.
    void scheduleDeletion(qint64 userId);
    // Everything that refers to the user, in the order of the foreign keys.
    void deleteWhatHangsOnUser(qint64 userId, const QList<qint64> &attachmentIds);

    storage::Storage *m_storage;
    engine::Engine *m_engine;
    // The instance returned for this engine and storage. Creation, update and deletion events are
    // announced through it, and deleteUser runs its steps through it.
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
