#pragma once

#include <QString>

#include <functional>

namespace attachment_file_storage {

// The room that the attachments' volume has for more file bytes: its free
// bytes less a reserve kept for the database, its journal and the logs
// (1 GiB, or 5 % of the volume when that is smaller), so that uploads never
// fill the disk under them. Main thread only.
class AttachmentDiskSpace
{
public:
    struct Volume
    {
        qint64 bytesAvailable = -1;
        qint64 bytesTotal = -1;
    };
    // How a volume is read: the file system's numbers, or a test's.
    using VolumeReader = std::function<Volume(const QString &path)>;

    static qint64 reserveFor(qint64 bytesTotal);
    // Whether bytes more fit below path, the reserve kept. A volume that
    // cannot be read is not refused here: the write then reports for itself.
    static bool hasRoomFor(const QString &path, qint64 bytes);
    // The refusal of a file without room: "Not enough disk space on the
    // server for a file of N bytes".
    static QString noRoomText(qint64 bytes);
    // Replaces the file system's reading until called again; an empty
    // reader restores it.
    static void setVolumeReader(VolumeReader reader);
};

} // namespace attachment_file_storage
