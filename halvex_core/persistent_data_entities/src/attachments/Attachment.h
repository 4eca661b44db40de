/*
 * A value record for one attachment. The default constructor gives the null form: zero ids and
 * times, an empty name and checksum, and the upload-in-progress state. The full constructor gives
 * a non-null record with every field fixed, apart from the last-modified time, which callers may
 * move forward with its setter. hasSameKeys and toString are defined in the source file.
 */
#pragma once

#include "attachments/AttachmentProperties.h"
#include "enumerations/AttachmentState.h"

namespace persistent_data_entities {

// One file attached to a message; the file's bytes live in the attachment
// file storage.
class Attachment
{
public:
    // The null form.
    Attachment() = default;
    // Stores the values as given, with no check of ranges, and sets the record non-null.
    Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
               const AttachmentState &attachmentState, const QString &fileName, qint64 fileSize,
               const QByteArray &fileChecksum, const AttachmentProperties &properties,
               qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 roomId() const { return m_roomId; }
    AttachmentState attachmentState() const { return m_attachmentState; }
    const QString &fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }
    // The client's SHA-1 of the file, raw bytes.
    const QByteArray &fileChecksum() const { return m_fileChecksum; }
    const AttachmentProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // The three ids agree; nothing else is compared.
    bool hasSameKeys(const Attachment &other) const;
    // Changes only the time. The record stays null or non-null as it was, and its keys stay the
    // same.
    void setLastModifiedUtcMillis(qint64 utcMillis) { m_lastModifiedUtcMillis = utcMillis; }

    QString toString() const;

private:
    // The only constructor that clears this flag is the full one. Copies keep the flag of their
    // source.
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    qint64 m_textMessageId = 0;
    qint64 m_roomId = 0;
    // The state a null record reports. It holds no meaning for the null form.
    AttachmentState m_attachmentState = AttachmentState::UploadFromClientToServerInProgress;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileChecksum;
    AttachmentProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};

} // namespace persistent_data_entities
