/*
 * Stores a client's pending queue in a file and reads it back through ArgList serialization.
 * Saving turns each message into a nested ArgList with messageToArgList and writes the top list
 * through QSaveFile; loading parses the bytes, rebuilds each message with messageFromArgList and
 * then removes the file. Reading is all or nothing: one malformed entry anywhere fails the whole
 * file and restores nothing. The write functions and MessageEntry fix the layout, entry order
 * included, so the two sides must change together.
 */
#include "SmtpBackup.h"

#include "serialization/ArgList.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace email_kit_impl {

namespace {

// Caps the logged file head: hex with separating spaces turns 256 bytes into 767 characters.
constexpr qsizetype kLoggedHeadBytes = 256;

// Entry positions inside one message's nested list.
enum MessageEntry {
    SenderAddress = 0,
    SenderName = 1,
    Recipients = 2,
    Subject = 3,
    Body = 4,
    BodyType = 5,
    Attachments = 6,
};

QString backupPath(const QString &backupName)
{
    return backupName + QStringLiteral(".mail.backup");
}

ArgList addressToArgList(const MailAddress &address)
{
    ArgList list;
    list.appendString(address.address());
    list.appendString(address.name());
    return list;
}

// Written as MIME type, file name, data, the indices that attachmentFromArgList reads;
// MailAttachment's constructor takes them in the reverse order.
ArgList attachmentToArgList(const MailAttachment &attachment)
{
    ArgList list;
    list.appendString(attachment.mimeType());
    list.appendString(attachment.fileName());
    list.appendByteArray(attachment.data());
    return list;
}

ArgList messageToArgList(const MailMessage &message)
{
    ArgList recipients;
    for (const MailAddress &recipient : message.recipients())
        recipients.appendArgList(addressToArgList(recipient));
    ArgList attachments;
    for (const MailAttachment &attachment : message.attachments())
        attachments.appendArgList(attachmentToArgList(attachment));

    ArgList list;
    list.appendString(message.sender().address());
    list.appendString(message.sender().name());
    list.appendArgList(recipients);
    list.appendString(message.subject());
    list.appendString(message.body());
    // The body type takes one byte and comes back through getInt8.
    list.appendInt8(qint8(message.bodyType()));
    list.appendArgList(attachments);
    return list;
}

std::optional<MailAddress> addressFromArgList(const ArgList &list)
{
    QString address;
    QString name;
    // Entries past index 1 are not looked at.
    if (!list.getString(0, &address) || !list.getString(1, &name))
        return std::nullopt;
    return MailAddress(address, name);
}

std::optional<MailAttachment> attachmentFromArgList(const ArgList &list)
{
    QString mimeType;
    QString fileName;
    QByteArray data;
    if (!list.getString(0, &mimeType) || !list.getString(1, &fileName)
        || !list.getByteArray(2, &data)) {
        return std::nullopt;
    }
    return MailAttachment(data, fileName, mimeType);
}

// Each entry of list read as a nested list and turned into a T by read.
template<typename T, typename Read>
std::optional<QList<T>> listFromArgList(const ArgList &list, Read read)
{
    QList<T> values;
    for (qint64 i = 0; i < list.count(); ++i) {
        ArgList entry;
        if (!list.getArgList(i, &entry))
            return std::nullopt;
        std::optional<T> value = read(entry);
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    return values;
}

std::optional<MailMessage> messageFromArgList(const ArgList &list)
{
    QString senderAddress;
    QString senderName;
    ArgList recipientList;
    QString subject;
    QString body;
    qint8 bodyType = 0;
    ArgList attachmentList;
    if (!list.getString(SenderAddress, &senderAddress) || !list.getString(SenderName, &senderName)
        || !list.getArgList(Recipients, &recipientList) || !list.getString(Subject, &subject)
        || !list.getString(Body, &body) || !list.getInt8(BodyType, &bodyType)
        || !list.getArgList(Attachments, &attachmentList)) {
        return std::nullopt;
    }
    const auto recipients = listFromArgList<MailAddress>(recipientList, &addressFromArgList);
    const auto attachments = listFromArgList<MailAttachment>(attachmentList,
                                                             &attachmentFromArgList);
    if (!recipients || !attachments)
        return std::nullopt;
    // The stored byte goes back to MailMessage as it is, and the attachments are added in their
    // stored order.
    MailMessage message(MailAddress(senderAddress, senderName), *recipients, subject, body,
                        bodyType);
    for (const MailAttachment &attachment : *attachments)
        message.addAttachment(attachment);
    return message;
}

std::optional<QList<QueuedMail>> queueFromBytes(const QByteArray &bytes)
{
    ArgList list;
    if (!ArgList::fromByteArray(bytes, &list))
        return std::nullopt;
    const auto messages = listFromArgList<MailMessage>(list, &messageFromArgList);
    if (!messages)
        return std::nullopt;
    QList<QueuedMail> queue;
    for (const MailMessage &message : *messages)
        queue.append(QueuedMail(message, QString()));
    return queue;
}

} // namespace

QList<QueuedMail> loadSmtpBackup(const QString &backupName)
{
    if (backupName.isEmpty())
        return {};
    const QString path = backupPath(backupName);
    QFile file(path);
    // No file is written for an empty queue, so a missing file is not logged.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "Failed to open SMTP backup file: " + path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // Parsing comes before removal, so a file that does not parse stays and is read again by the
    // next load under that name.
    const auto queue = queueFromBytes(bytes);
    if (!queue) {
        // The whole file could be large and hold mail text: its head tells
        // enough about what wrote it.
        qCritical().noquote() << QStringLiteral("Failed to parse serialized SMTP backup: %1, %2 "
                                                "bytes, first bytes: %3")
                                     .arg(path)
                                     .arg(bytes.size())
                                     .arg(QString::fromLatin1(
                                         bytes.left(kLoggedHeadBytes).toHex(' ')));
        return {};
    }
    if (!file.remove()) {
        qCritical().noquote() << "Failed to remove SMTP backup: " + path;
        return {};
    }
    qInfo().noquote() << QStringLiteral("Restored %1 messages from previous session: %2")
                             .arg(queue->size())
                             .arg(backupName);
    return *queue;
}

void saveSmtpBackup(const QString &backupName, const QList<QueuedMail> &queue)
{
    // An empty queue writes nothing and leaves any file already at the path untouched.
    if (backupName.isEmpty() || queue.isEmpty())
        return;
    const QString path = backupPath(backupName);
    ArgList list;
    // Only the messages are written; the tags are dropped.
    for (const QueuedMail &mail : queue)
        list.appendArgList(messageToArgList(mail.mailMessage()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCritical().noquote() << "Failed to create SMTP backup file: " + path;
        return;
    }
    qInfo().noquote() << QStringLiteral("Backupping %1 messages for session: %2")
                             .arg(queue.size())
                             .arg(backupName);
    file.write(list.data());
    // QSaveFile renames only on a successful commit, so a failed open or write leaves the earlier
    // file as it was.
    if (!file.commit())
        qCritical().noquote() << "Failed to write SMTP backup file: " + path;
}

} // namespace email_kit_impl
