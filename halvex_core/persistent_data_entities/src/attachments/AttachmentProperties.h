#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The properties of an attachment, an ArgMap blob.
class AttachmentProperties
{
public:
    AttachmentProperties() = default;

    bool hasThumbnail() const { return m_hasThumbnail; }
    void setHasThumbnail(bool hasThumbnail) { m_hasThumbnail = hasThumbnail; }

    bool operator==(const AttachmentProperties &) const = default;

    // Bytes that are no ArgMap give the defaults without a log line.
    static AttachmentProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    QString toString() const;

private:
    struct BlobKeys;

    bool m_hasThumbnail = false;
};

} // namespace persistent_data_entities
