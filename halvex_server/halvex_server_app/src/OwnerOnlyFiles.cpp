/*
 * Sets the process umask so that new folders and files grant nothing to group or others, and
 * checks a path's existing mode bits against the same mask, logging a warning with a chmod command
 * that can be pasted.
 */
#include "OwnerOnlyFiles.h"

#include <QDebug>
#include <QFile>

#include <sys/stat.h>

namespace {

// The group and other read, write and execute bits (077), used both as the umask and as the test
// for access by others.
constexpr mode_t groupAndOthers = S_IRWXG | S_IRWXO;

// The path as one word of a POSIX shell, so that the command can be pasted.
QString shellQuoted(const QString &path)
{
    QString quoted = path;
    // Each single quote becomes '\'' (close, escaped quote, reopen), so a'b prints as 'a'\''b'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

void OwnerOnlyFiles::restrictCreation()
{
    ::umask(groupAndOthers);
}

void OwnerOnlyFiles::warnIfOthersMayAccess(const QString &path)
{
    struct stat status = {};
    // A path that cannot be stat'ed, such as one that does not exist, gets no warning.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0
        || (status.st_mode & groupAndOthers) == 0)
        return;
    const bool isFolder = S_ISDIR(status.st_mode);
    qWarning().noquote()
        << QStringLiteral("The %1 \"%2\" is open to other users of this machine (mode %3): "
                          "the database holds the live session ids, the password hashes and "
                          "the server's TLS private key, the attachments are the users' files. "
                          "Close it with: chmod %4 %5")
               .arg(isFolder ? QStringLiteral("storage directory")
                             : QStringLiteral("database file"),
                    path,
                    QString::number(status.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')),
                    isFolder ? QStringLiteral("700") : QStringLiteral("600"), shellQuoted(path));
}
