#pragma once

#include <QByteArray>
#include <QString>

// One file attached to a message. Null unless it has both data and a file
// name; an empty MIME type becomes "application/octet-stream". Null
// attachments are carried but never written into the mail.
class MailAttachment
{
public:
    MailAttachment() = default;
    MailAttachment(const QByteArray &data, const QString &fileName, const QString &mimeType);

    bool isNull() const { return m_isNull; }
    const QString &mimeType() const { return m_mimeType; }
    const QString &fileName() const { return m_fileName; }
    const QByteArray &data() const { return m_data; }

    bool operator==(const MailAttachment &other) const = default;

private:
    bool m_isNull = true;
    QString m_mimeType;
    QString m_fileName;
    QByteArray m_data;
};
