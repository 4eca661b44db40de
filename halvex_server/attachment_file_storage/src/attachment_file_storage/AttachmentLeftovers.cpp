/*
 * Moves files in the attachments folder that no attachment owns into a sibling folder,
 * orphaned_attachments, instead of deleting them. moveAsideUnowned makes the SHA-1 digest of every
 * known attachment id, sorts the digests and walks the whole tree. A file is unowned when its
 * relative path is not a well-formed digest path, with or without the thumbnail suffix, or when
 * its digest is not among the owned ones. moveAsideFilesOf clears the file and the thumbnail path
 * of one id. Both keep the relative path under the sibling folder and never overwrite an earlier
 * leftover.
 */
#include "attachment_file_storage/AttachmentLeftovers.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <vector>

namespace attachment_file_storage {

namespace {

const QString thumbnailSuffix = QStringLiteral("_thumb.png");

using Digest = std::array<char, 20>;

Digest digestOf(const QByteArray &bytes)
{
    Digest digest {};
    // Copies at most 20 bytes; a shorter input leaves the rest zero.
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), 20), digest.begin());
    return digest;
}

// The digest that names a file at "aa/bb/<36 hex digits>" below the
// attachments folder, with or without the thumbnail's suffix; none for
// any other path.
bool digestOfRelativePath(QString relativePath, Digest *digest)
{
    // The suffix is removed first, so a thumbnail maps to the same digest as its file.
    if (relativePath.endsWith(thumbnailSuffix))
        relativePath.chop(thumbnailSuffix.size());
    // 42 is 2 + "/" + 2 + "/" + 36 characters.
    if (relativePath.size() != 42 || relativePath.at(2) != QLatin1Char('/')
        || relativePath.at(5) != QLatin1Char('/'))
        return false;
    const QString hex = relativePath.left(2) + relativePath.mid(3, 2) + relativePath.mid(6);
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // Hex is accepted only when it reads back identically as 20 bytes, so names with upper-case or
    // non-hex digits count as unowned.
    if (bytes.size() != 20 || QString::fromLatin1(bytes.toHex()) != hex)
        return false;
    *digest = digestOf(bytes);
    return true;
}

bool moveAside(const QString &attachmentsDirPath, const QString &filePath)
{
    const QString relativePath = QDir(attachmentsDirPath).relativeFilePath(filePath);
    const QString target = AttachmentLeftovers::folderFor(attachmentsDirPath) + QLatin1Char('/')
        + relativePath;
    QString free = target;
    // Appends .1, .2 and so on until the name is free, so a leftover moved earlier is not
    // overwritten.
    for (int n = 1; QFileInfo::exists(free); ++n)
        free = target + QLatin1Char('.') + QString::number(n);
    // Creates the missing folders under the target first; the file stays where it is when either
    // step fails.
    if (!QDir().mkpath(QFileInfo(free).absolutePath()) || !QFile::rename(filePath, free)) {
        qCritical().noquote() << "Cannot move the attachment file that no attachment owns"
                              << filePath << "to" << free;
        return false;
    }
    return true;
}

} // namespace

QString AttachmentLeftovers::folderFor(const QString &attachmentsDirPath)
{
    // The parent of the attachments folder, so for example /data/attachments gives
    // /data/orphaned_attachments.
    return QFileInfo(attachmentsDirPath).absolutePath() + QStringLiteral("/orphaned_attachments");
}

int AttachmentLeftovers::moveAsideUnowned(const QString &attachmentsDirPath,
                                          const persistent_data_entities::FlatSet<qint64> &attachmentIds)
{
    // A missing folder means nothing to move.
    if (!QFileInfo(attachmentsDirPath).isDir())
        return 0;
    // 20 bytes an attachment, searched by halving: a million attachments
    // cost 20 MB for a moment.
    std::vector<Digest> owned;
    owned.reserve(size_t(attachmentIds.size()));
    for (qint64 attachmentId : attachmentIds)
        owned.push_back(digestOf(attachmentFileDigest(attachmentId)));
    // Sorted so that each file's digest can be found by binary_search.
    std::sort(owned.begin(), owned.end());
    const QDir folder(attachmentsDirPath);
    // Paths are collected first and moved only after the walk, so the iterator does not see the
    // tree change under it.
    QStringList unowned;
    QDirIterator files(attachmentsDirPath, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        Digest digest;
        // A file whose path is not a digest path counts as unowned as well.
        if (!digestOfRelativePath(folder.relativeFilePath(path), &digest)
            || !std::binary_search(owned.begin(), owned.end(), digest))
            unowned.append(path);
    }
    int moved = 0;
    for (const QString &path : std::as_const(unowned))
        moved += moveAside(attachmentsDirPath, path) ? 1 : 0;
    if (moved > 0) {
        qWarning().noquote() << QStringLiteral("Moved %1 file(s) of the attachments folder that no "
                                               "attachment owns (left by an upload that a crash or "
                                               "a failed commit cut short) to %2")
                                    .arg(moved)
                                    .arg(folderFor(attachmentsDirPath));
    }
    return moved;
}

int AttachmentLeftovers::moveAsideFilesOf(const QString &attachmentsDirPath, qint64 attachmentId)
{
    const QString filePath = attachmentFilePathNameFor(attachmentId, attachmentsDirPath);
    int moved = 0;
    // Both the file and its thumbnail are cleared, each only if it exists.
    for (const QString &path : {filePath, filePath + thumbnailSuffix}) {
        if (QFileInfo::exists(path) && moveAside(attachmentsDirPath, path)) {
            qWarning().noquote() << "A file no attachment owned was at the path of the new attachment"
                                 << attachmentId << "- moved to" << folderFor(attachmentsDirPath);
            ++moved;
        }
    }
    return moved;
}

} // namespace attachment_file_storage
