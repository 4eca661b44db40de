#pragma once

#include "QueuedMail.h"

#include <QList>
#include <QString>

namespace email_kit_impl {

// The unsent messages of a client named backupName live in the file
// backupName + ".mail.backup" between two runs: one ArgList, one nested list
// a message (sender address and name, recipients, subject, body, body type,
// attachments). Tags are not kept.

// Reads and removes the file; restored entries carry an empty tag. Nothing
// (and no log line) for an empty name or a missing file. A file that does
// not parse is logged with its size and first bytes and left in place; a
// file that cannot be removed restores nothing, so nothing is sent twice.
QList<QueuedMail> loadSmtpBackup(const QString &backupName);

// Writes queue through a temporary file renamed into place, so a crash
// leaves the old file or the new one, never half of one. Nothing for an
// empty name or an empty queue.
void saveSmtpBackup(const QString &backupName, const QList<QueuedMail> &queue);

} // namespace email_kit_impl
