#pragma once

#include "TextMessagePushNotification.h"
#include "enumerations/TextMarkupType.h"

// The part of a new message's push that is the same for every recipient:
// title, body, server id and the message's ids. Built once per message, then
// turned into one record per recipient session.
class TextMessagePushContent
{
public:
    // Title: the author's display name, or "Unknown User". Body: the plain
    // text of the message, cut to its first 256 UTF-16 code units (never
    // inside a surrogate pair); HTML loses its markup, Markdown is rendered
    // and then loses its markup, with every typed character kept. Only the
    // first 64 Ki code units of a text, ended at a line break, are
    // converted. An empty conversion gives the raw text.
    static TextMessagePushContent fromMessage(engine::Engine *engine,
                                              const persistent_data_entities::TextMessage &message);

    // The plain-text body of a message text of the given markup type.
    static QString bodyText(const QString &text, persistent_data_entities::TextMarkupType type);

    TextMessagePushNotification
    notificationFor(persistent_data_entities::ClientType clientType, const QString &deviceToken,
                    qint64 recipientUserId, bool isClientSignedByProductionCertificate,
                    const QByteArray &pushNotificationEncryptionKey) const;

    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }

private:
    QString m_title;
    QString m_body;
    QByteArray m_serverId;
    qint64 m_roomId = 0;
    qint64 m_textMessageId = 0;
};
