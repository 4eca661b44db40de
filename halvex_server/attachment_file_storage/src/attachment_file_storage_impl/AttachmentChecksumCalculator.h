#pragma once

#include <QObject>

namespace attachment_file_storage {
class AttachmentFileServer;
}

namespace attachment_file_storage_impl {

// The check of a completed upload: hashes the stored file off the main
// thread, tells the room how far it has come, then marks the attachment
// ready for download when the SHA-1 equals the checksum its client declared,
// or as mismatched when not. Lives as a child of the server's attachment file
// storage until the check has ended.
class AttachmentChecksumCalculator : public QObject
{
    Q_OBJECT

public:
    AttachmentChecksumCalculator(qint64 attachmentId,
                                 attachment_file_storage::AttachmentFileServer *server);

    void start();

private slots:
    void onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal);
    void onFileHashCalculatorFinished();

private:
    qint64 m_attachmentId;
    attachment_file_storage::AttachmentFileServer *m_server;
};

} // namespace attachment_file_storage_impl
