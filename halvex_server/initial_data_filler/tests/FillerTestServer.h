#pragma once

#include "attachment_file_storage/AttachmentFileServer.h"

#include <QObject>

// A server as the initial data sees it: an engine and an attachments folder;
// nobody is connected to hear about uploads.
class FillerTestServer : public QObject, public attachment_file_storage::AttachmentFileServer
{
public:
    FillerTestServer(const QString &attachmentsDirPath, engine::Engine *engine)
        : m_attachmentsDirPath(attachmentsDirPath)
        , m_engine(engine)
    {
    }

    QObject *serverObject() override { return this; }
    QString attachmentsDirPath() const override { return m_attachmentsDirPath; }
    engine::Engine *engine() const override { return m_engine; }
    void sendToRoomMembers(qint64, const client_server_protocol::NetworkMessage &) override {}

private:
    QString m_attachmentsDirPath;
    engine::Engine *m_engine;
};
