/*
 * Alternates code and text chunks over one shared position: next picks the kind from the first
 * line, lets takeCode or takeText advance, then drops the chunk's empty ends.
 */
#include "markdown_engine/impl/CodeBlockSplitter.h"

namespace markdown_engine_impl {

namespace {

constexpr QStringView kCodeIndent = u"    ";

void dropEmptyEnds(QList<QStringView> &lines)
{
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).isEmpty())
        ++first;
    qsizetype end = lines.size();
    while (end > first && lines.at(end - 1).isEmpty())
        --end;
    // In place: a list loses its first items without a copy.
    lines.remove(end, lines.size() - end);
    lines.remove(0, first);
}

} // namespace

bool CodeBlockSplitter::next()
{
    if (m_position >= m_lines.size())
        return false;
    m_chunk.clear();
    m_isCode = m_lines.at(m_position).startsWith(kCodeIndent);
    if (m_isCode)
        takeCode();
    else
        takeText();
    dropEmptyEnds(m_chunk);
    return true;
}

void CodeBlockSplitter::takeCode()
{
    while (m_position < m_lines.size()) {
        const QStringView line = m_lines.at(m_position);
        // An empty line stays in code; the first unindented text line ends the block without being
        // taken.
        if (line.startsWith(kCodeIndent))
            m_chunk.append(line.sliced(kCodeIndent.size()));
        else if (line.isEmpty())
            m_chunk.append(line);
        else
            return;
        ++m_position;
    }
}

void CodeBlockSplitter::takeText()
{
    while (m_position < m_lines.size()) {
        const QStringView line = m_lines.at(m_position);
        // Example: "a", "", "    x" ends the text at "a", "" (trimmed to "a") and leaves "    x"
        // to start a code chunk.
        const bool afterEmptyLine = !m_chunk.isEmpty() && m_chunk.last().isEmpty();
        if (afterEmptyLine && line.startsWith(kCodeIndent))
            return;
        // A second empty line in a row is skipped, so runs of empty lines shrink to one.
        if (!(afterEmptyLine && line.isEmpty()))
            m_chunk.append(line);
        ++m_position;
    }
}

} // namespace markdown_engine_impl
