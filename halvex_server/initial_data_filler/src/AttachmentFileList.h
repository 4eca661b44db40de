#pragma once

#include <QFileInfo>
#include <QList>
#include <QStringList>

namespace initial_data_filler_impl {

// Every file below some folders, handed out round and round in walk order.
class AttachmentFileList
{
public:
    explicit AttachmentFileList(const QStringList &attachmentsDirs);

    qsizetype size() const { return m_files.size(); }
    // An empty QFileInfo when there is no file.
    QFileInfo nextFile();

private:
    QList<QFileInfo> m_files;
    qsizetype m_index = 0;
};

} // namespace initial_data_filler_impl
