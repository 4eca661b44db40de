/*
 * Gathers the regular files the walker yields, skipping folders; the walker marks its end with an
 * entry of empty path. nextFile() wraps to the first file after the last.
 */
#include "AttachmentFileList.h"

#include "misc/FileTreeWalker.h"

namespace initial_data_filler_impl {

AttachmentFileList::AttachmentFileList(const QStringList &attachmentsDirs)
{
    FileTreeWalker walker(attachmentsDirs);
    for (QFileInfo entry = walker.next(); !entry.filePath().isEmpty(); entry = walker.next()) {
        if (entry.isFile())
            m_files.append(entry);
    }
}

QFileInfo AttachmentFileList::nextFile()
{
    if (m_files.isEmpty())
        return QFileInfo();
    if (m_index >= m_files.size())
        m_index = 0;
    return m_files.at(m_index++);
}

} // namespace initial_data_filler_impl
