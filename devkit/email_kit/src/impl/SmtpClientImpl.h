#pragma once

#include "QueuedMail.h"
#include "SmtpClient.h"

#include <QList>

namespace email_kit_impl {

class SmtpMailSender;
class SmtpSocket;

// The queue of a client: whenever the session is Ready and no transfer runs,
// the head message goes to a new SmtpMailSender. A transfer cut by a dropped
// connection puts its message back at the head; a lasting failure reports
// every waiting message.
class SmtpClientImpl : public SmtpClient
{
    Q_OBJECT

public:
    SmtpClientImpl(const SmtpClientConfig &config, const QString &backupName, QObject *parent);
    ~SmtpClientImpl() override;

    const SmtpClientConfig &config() const override { return m_config; }
    const QString &backupName() const override { return m_backupName; }
    bool send(const MailMessage &message, const QString &mailTag) override;

private slots:
    void onMailSenderStateChanged();
    void onSmtpSocketStateChanged();

private:
    static bool hasAcceptableAddresses(const MailMessage &message);
    QList<QueuedMail> restoredQueue() const;
    void processQueue();
    void dropMailSender();
    void reportWholeQueue(const SmtpClientError &error);

    SmtpClientConfig m_config;
    QString m_backupName;
    QList<QueuedMail> m_queue;
    QueuedMail m_current;
    SmtpSocket *m_socket;
    SmtpMailSender *m_mailSender = nullptr;
};

} // namespace email_kit_impl
