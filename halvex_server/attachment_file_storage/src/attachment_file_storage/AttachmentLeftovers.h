#pragma once

#include "entity_sets/FlatSet.h"

#include <QString>

namespace attachment_file_storage {

// Files in the attachments folder that no attachment row owns: what a kill,
// or a turn whose writes were rolled back, left between an upload's file and
// its row's commit. Such a file sits at the path of an id that the id counter
// hands out again, and would block the next upload that gets it. They are
// moved, never deleted, into the folder "orphaned_attachments" beside the
// attachments folder, under their path below it (a name already taken there
// gets ".1", ".2", ...), where an operator may look at them. Main thread only.
class AttachmentLeftovers
{
public:
    AttachmentLeftovers() = delete;

    static QString folderFor(const QString &attachmentsDirPath);
    // At start, before anything uploads: moves every file below the
    // attachments folder that is neither the file nor the thumbnail of one
    // of the attachments, and logs how many in one line when there were any.
    // The count moved.
    static int moveAsideUnowned(const QString &attachmentsDirPath,
                                const persistent_data_entities::FlatSet<qint64> &attachmentIds);
    // For the id of a new attachment, which no committed row can own: moves
    // its file and thumbnail aside when there are any. The count moved.
    static int moveAsideFilesOf(const QString &attachmentsDirPath, qint64 attachmentId);
};

} // namespace attachment_file_storage
