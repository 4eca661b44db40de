/*
 * Fills an attachment only from non-empty data and a non-empty file name, and supplies a default
 * MIME type.
 */
#include "MailAttachment.h"

MailAttachment::MailAttachment(const QByteArray &data, const QString &fileName,
                               const QString &mimeType)
{
    // Either one empty leaves every field at its default.
    if (data.isEmpty() || fileName.isEmpty())
        return;
    m_isNull = false;
    m_data = data;
    m_fileName = fileName;
    m_mimeType = mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : mimeType;
}
