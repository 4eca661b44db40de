/*
 * Gathers the absolute paths of all files ending in .txt, in any letter case, below the given
 * folders, and opens the first of them. nextText then hands out trimmed non-blank lines. At a
 * file's end it opens the next path, wrapping round to the first.
 */
#include "TextSource.h"

#include "misc/FileTreeWalker.h"

#include <QDebug>

namespace initial_data_filler_impl {

TextSource::TextSource(const QStringList &textsDirs)
{
    FileTreeWalker walker(textsDirs);
    // The walker signals its end by returning an entry with an empty path.
    for (QFileInfo entry = walker.next(); !entry.filePath().isEmpty(); entry = walker.next()) {
        if (entry.isFile() && entry.absoluteFilePath().toLower().endsWith(QLatin1String(".txt")))
            m_filePaths.append(entry.absoluteFilePath());
    }
    if (!m_filePaths.isEmpty())
        switchToNextTextFile();
}

TextSource::~TextSource() = default;

QString TextSource::nextFilePath()
{
    if (m_filePaths.isEmpty())
        return QString();
    // m_index starts at -1, so the first call gives index 0; with three files the calls give 0, 1,
    // 2, 0.
    if (++m_index >= m_filePaths.size())
        m_index = 0;
    return m_filePaths.at(m_index);
}

void TextSource::switchToNextTextFile()
{
    // The stream goes first because it reads through the file's raw pointer.
    m_stream.reset();
    m_file.reset();
    const QString path = nextFilePath();
    auto file = std::make_unique<QFile>(path);
    // On failure both members stay null, so every later nextText returns empty.
    if (!file->open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file for reading:" << path;
        return;
    }
    m_file = std::move(file);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    m_stream->setEncoding(QStringConverter::Utf8);
}

QString TextSource::nextText()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!m_stream)
            return QString();
        if (m_stream->atEnd()) {
            switchToNextTextFile();
            continue;
        }
        const QString line = m_stream->readLine().trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

} // namespace initial_data_filler_impl
