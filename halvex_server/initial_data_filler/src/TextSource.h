#pragma once

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace initial_data_filler_impl {

// Message texts: the non-blank lines, trimmed, of the "*.txt" files below
// some folders, one file after the other and round again.
class TextSource
{
public:
    explicit TextSource(const QStringList &textsDirs);
    ~TextSource();

    // Empty when there is no readable file, or no non-blank line within ten
    // tries.
    QString nextText();
    void switchToNextTextFile();

private:
    QString nextFilePath();

    QStringList m_filePaths;
    int m_index = -1;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
};

} // namespace initial_data_filler_impl
