#pragma once

#include "engine/Engine.h"

namespace engine_fakes {

class InMemoryAttachmentEngine;
class InMemoryRoomEngine;
class InMemoryServerPropertyEngine;
class InMemoryTextMessageEngine;
class InMemoryUserEngine;
class InMemoryUserToRoomRelationEngine;

// An engine that keeps users, rooms, memberships, messages, attachments and the
// basic permissions in memory and announces each write as the real engine
// does, for tests of the code that reads the engine and reacts to its events.
// The writes and lookups that such code and its tests use behave like the real
// ones; the rest answer empty. The picture, transfer task, local data and
// session snapshot engines are absent (null).
class InMemoryEngine : public engine::Engine
{
    Q_OBJECT

public:
    explicit InMemoryEngine(QObject *parent = nullptr);
    ~InMemoryEngine() override;

    engine::UserEngine *userEngine() override;
    engine::UserPictureEngine *userPictureEngine() override;
    engine::RoomEngine *roomEngine() override;
    engine::UserToRoomRelationEngine *userToRoomRelationEngine() override;
    engine::TextMessageEngine *textMessageEngine() override;
    engine::AttachmentEngine *attachmentEngine() override;
    engine::AttachmentUploadTaskEngine *attachmentUploadTaskEngine() override;
    engine::AttachmentDownloadTaskEngine *attachmentDownloadTaskEngine() override;
    engine::LocalDataItemEngine *localDataItemEngine() override;
    QString databaseFilePathName() override;
    engine::ServerPropertyEngine *serverPropertyEngine() override;
    engine::UserSessionSnapshotEngine *userSessionSnapshotEngine() override;
    // Memory keeps nothing across a crash: no write waits for a commit.
    bool hasUncommittedWrites() const override;
    qint64 writeCount() const override;

    // How many lookups the sub-engines have answered since the last reset.
    int lookupCount() const { return m_lookupCount; }
    void resetLookupCount() { m_lookupCount = 0; }
    void countLookup() { ++m_lookupCount; }

private:
    InMemoryUserEngine *m_userEngine;
    InMemoryRoomEngine *m_roomEngine;
    InMemoryUserToRoomRelationEngine *m_userToRoomRelationEngine;
    InMemoryTextMessageEngine *m_textMessageEngine;
    InMemoryAttachmentEngine *m_attachmentEngine;
    InMemoryServerPropertyEngine *m_serverPropertyEngine;
    int m_lookupCount = 0;
};

} // namespace engine_fakes
