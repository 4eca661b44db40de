#pragma once

#include "AttachmentFileList.h"
#include "Populator.h"

namespace initial_data_filler_impl {

// The configured number of attachments, two to four at a time on a random
// message, one round per event-loop turn, from the files below the
// attachment folders in turn: stored with their content and checksum, ready
// for download. When no attachment can be made (no file, every file
// unreadable, no message) that is logged and the populator ends instead of
// trying for ever.
class AttachmentPopulator : public Populator
{
    Q_OBJECT

public:
    explicit AttachmentPopulator(TestDataFillerContext *context, QObject *parent = nullptr);

    void start() { startAndDeleteLaterWhenDone(); }

private slots:
    void createNextAttachment();

private:
    void step() override { createNextAttachment(); }
    // False when the file cannot be read (logged).
    bool createAttachment(qint64 textMessageId, const QFileInfo &file);
    qint64 randomTextMessageId() const;

    AttachmentFileList m_files;
    int m_count = 0;
    // Files that could not be read since the last one that could.
    qsizetype m_unreadableInARow = 0;
};

} // namespace initial_data_filler_impl
