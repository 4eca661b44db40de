#include "SmtpClientImpl.h"

#include "SmtpBackup.h"
#include "SmtpMailSender.h"
#include "SmtpSocket.h"

#include <QDebug>

namespace email_kit_impl {

SmtpClientImpl::SmtpClientImpl(const SmtpClientConfig &config, const QString &backupName,
                               QObject *parent)
    : SmtpClient(parent)
    , m_config(config)
    , m_backupName(backupName)
    , m_socket(new SmtpSocket(config, this))
{
    m_queue = restoredQueue();
    connect(m_socket, &SmtpSocket::stateChanged, this, &SmtpClientImpl::onSmtpSocketStateChanged);
}

SmtpClientImpl::~SmtpClientImpl()
{
    saveSmtpBackup(m_backupName, m_queue);
    // The socket says goodbye to the server as it goes; nobody listens then.
    m_socket->disconnect(this);
}

bool SmtpClientImpl::send(const MailMessage &message, const QString &mailTag)
{
    if (message.isNull()) {
        qWarning() << "Mail message is null";
        return false;
    }
    if (m_config.isNull()) {
        qCritical() << "SMTP config is is null";
        return false;
    }
    if (!hasAcceptableAddresses(message))
        return false;
    m_queue.append(QueuedMail(message, mailTag));
    processQueue();
    return true;
}

// Checked before a byte goes out: an address is written into commands and
// headers as it stands, so CR LF in it would add commands of the sender's
// choosing (another RCPT TO, on our account).
bool SmtpClientImpl::hasAcceptableAddresses(const MailMessage &message)
{
    if (message.recipients().isEmpty()) {
        qWarning() << "Mail message without recipients refused";
        return false;
    }
    QList<MailAddress> mailboxes = message.recipients();
    mailboxes.prepend(message.sender());
    for (const MailAddress &mailbox : mailboxes) {
        if (!MailAddress::isAcceptableAddress(mailbox.address())) {
            qWarning() << "Mail message refused, invalid e-mail address:" << mailbox.address();
            return false;
        }
    }
    return true;
}

// A backup is a file anyone with access to the folder can write: its
// messages pass the same checks as those given to send.
QList<QueuedMail> SmtpClientImpl::restoredQueue() const
{
    QList<QueuedMail> queue;
    for (const QueuedMail &mail : loadSmtpBackup(m_backupName)) {
        if (hasAcceptableAddresses(mail.mailMessage()))
            queue.append(mail);
    }
    return queue;
}

void SmtpClientImpl::processQueue()
{
    if (m_socket->state() != SmtpSocket::Ready || m_mailSender || m_queue.isEmpty())
        return;
    m_current = m_queue.takeFirst();
    m_mailSender = new SmtpMailSender(m_socket, m_current, this);
    connect(m_mailSender, &SmtpMailSender::stateChanged, this,
            &SmtpClientImpl::onMailSenderStateChanged);
}

void SmtpClientImpl::onMailSenderStateChanged()
{
    const SmtpMailSender::State state = m_mailSender->state();
    if (state != SmtpMailSender::Sent && state != SmtpMailSender::Failed)
        return;
    const QString mailTag = m_current.mailTag();
    m_current = QueuedMail();
    dropMailSender();
    emit mailMessageSendingFinished(mailTag, state == SmtpMailSender::Sent
                                                 ? SmtpClientError::NoError
                                                 : SmtpClientError::SmtpServerError);
    processQueue();
}

void SmtpClientImpl::onSmtpSocketStateChanged()
{
    if (m_socket->state() == SmtpSocket::Ready) {
        processQueue();
        return;
    }
    if (m_mailSender) {
        if (m_mailSender->state() != SmtpMailSender::Sent)
            m_queue.prepend(m_current);
        m_current = QueuedMail();
        dropMailSender();
    }
    if (!m_socket->lastError().isRetryKind())
        reportWholeQueue(m_socket->lastError().toClientError());
}

void SmtpClientImpl::dropMailSender()
{
    // It may be in the middle of emitting stateChanged.
    disconnect(m_socket, nullptr, m_mailSender, nullptr);
    m_mailSender->disconnect(this);
    m_mailSender->deleteLater();
    m_mailSender = nullptr;
}

void SmtpClientImpl::reportWholeQueue(const SmtpClientError &error)
{
    // Taken first: a slot may send a new message while the notices go out;
    // that one waits, as the socket will not connect again.
    const QList<QueuedMail> reported = std::exchange(m_queue, {});
    for (const QueuedMail &mail : reported)
        emit mailMessageSendingFinished(mail.mailTag(), error);
}

} // namespace email_kit_impl

#include "moc_SmtpClientImpl.cpp"
