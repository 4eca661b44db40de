/*
 * Decides whether an attachment upload still fits on its volume: the free bytes less a reserve
 * that depends on the volume's size. The volume is read through a replaceable function, which
 * defaults to QStorageInfo for the nearest existing folder. A volume that cannot be read gives the
 * default of -1, which is never refused here.
 */
#include "attachment_file_storage/AttachmentDiskSpace.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace attachment_file_storage {

namespace {

// 2^30 bytes, the cap on the reserve.
constexpr qint64 maxReserveBytes = qint64(1) << 30;

// The folder may not exist yet: its nearest existing ancestor is on the
// volume that it will be on.
AttachmentDiskSpace::Volume fileSystemVolume(const QString &path)
{
    QFileInfo existing(path);
    while (!existing.exists() && !existing.isRoot())
        existing = QFileInfo(existing.absolutePath());
    const QStorageInfo storage(existing.absoluteFilePath());
    // A volume that is not valid or not ready yields the -1 defaults, which hasRoomFor lets
    // through.
    if (!storage.isValid() || !storage.isReady())
        return {};
    return {storage.bytesAvailable(), storage.bytesTotal()};
}

AttachmentDiskSpace::VolumeReader &volumeReader()
{
    // A function-local static, so the reader installed by setVolumeReader stays in use for later
    // calls.
    static AttachmentDiskSpace::VolumeReader reader = fileSystemVolume;
    return reader;
}

} // namespace

qint64 AttachmentDiskSpace::reserveFor(qint64 bytesTotal)
{
    // For example, 100 GiB total gives 5 GiB, which is capped to 1 GiB, while 10 GiB gives 512
    // MiB.
    return qMin(maxReserveBytes, bytesTotal / 20);
}

bool AttachmentDiskSpace::hasRoomFor(const QString &path, qint64 bytes)
{
    const Volume volume = volumeReader()(path);
    if (volume.bytesAvailable < 0 || volume.bytesTotal < 0)
        return true;
    // With 2 GiB free on a 100 GiB volume, up to 1 GiB more fits.
    return bytes <= volume.bytesAvailable - reserveFor(volume.bytesTotal);
}

QString AttachmentDiskSpace::noRoomText(qint64 bytes)
{
    return QStringLiteral("Not enough disk space on the server for a file of %1 bytes").arg(bytes);
}

void AttachmentDiskSpace::setVolumeReader(VolumeReader reader)
{
    volumeReader() = reader ? std::move(reader) : VolumeReader(fileSystemVolume);
}

} // namespace attachment_file_storage
