#pragma once

#include "MailAddress.h"
#include "MailAttachment.h"

#include <QList>
#include <QString>

// One e-mail: the sender (From and MAIL FROM), the To recipients in order
// (one RCPT TO each), a subject, one text part and attachments. The default
// value is null.
class MailMessage
{
public:
    enum BodyType {
        PlainText = 0,
        Html = 1,
    };

    MailMessage() = default;
    // bodyType: any value other than Html is sent as text/plain.
    MailMessage(const MailAddress &sender, const QList<MailAddress> &recipients,
                const QString &subject, const QString &body, int bodyType);

    bool isNull() const { return m_isNull; }
    const MailAddress &sender() const { return m_sender; }
    const QList<MailAddress> &recipients() const { return m_recipients; }
    const QString &subject() const { return m_subject; }
    const QString &body() const { return m_body; }
    int bodyType() const { return m_bodyType; }
    const QList<MailAttachment> &attachments() const { return m_attachments; }

    void addAttachment(const MailAttachment &attachment);

    bool operator==(const MailMessage &other) const = default;

private:
    bool m_isNull = true;
    MailAddress m_sender;
    QList<MailAddress> m_recipients;
    QString m_subject;
    QString m_body;
    int m_bodyType = PlainText;
    QList<MailAttachment> m_attachments;
};
