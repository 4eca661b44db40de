#pragma once

#include "engine/UserPictureEngine.h"

#include <QHash>

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

// Keeps the thumbnails it made, by user id, for the engine's life; an empty
// entry records a user without a usable picture.
class UserPictureEngineImpl : public engine::UserPictureEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    UserPictureEngineImpl(storage::Storage *storage, engine::Engine *engine);

    void setUserPicture(const persistent_data_entities::UserPicture &picture) override;
    void setUserPictureImageData(
        qint64 userId, const QByteArray &imageData,
        const persistent_data_entities::UserPictureProperties &properties) override;
    void deleteUserPicture(qint64 userId) override;
    persistent_data_entities::UserPicture findUserPictureByUserId(qint64 userId) override;
    QByteArray userThumbnailByUserId(qint64 userId) override;
    QByteArray usersPicturesChecksumByUsersIds(const QList<qint64> &userIds) override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    // Logs why the user or the picture is refused; true when neither is.
    bool isAccepted(qint64 userId, const QByteArray &imageData);

    storage::Storage *m_storage;
    engine::Engine *m_engine;
    AtomicOperations *m_atomicOperations;
    QHash<qint64, QByteArray> m_thumbnailsByUserId;
};

} // namespace engine_impl
