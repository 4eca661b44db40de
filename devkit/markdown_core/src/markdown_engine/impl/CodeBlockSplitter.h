#pragma once

#include <QList>
#include <QStringView>

namespace markdown_engine_impl {

// Cuts lines into indented code blocks and runs of other lines. Code starts
// with a line indented by four spaces and takes such lines and empty ones;
// its lines lose the four spaces. Other text takes every line up to an
// indented one that follows an empty line (an indented line right under text
// continues it), and its runs of empty lines shrink to one. Empty lines at
// both ends of a chunk are dropped.
class CodeBlockSplitter
{
public:
    explicit CodeBlockSplitter(const QList<QStringView> &lines)
        : m_lines(lines)
    {
    }

    // False when no lines are left; otherwise sets the next chunk.
    bool next();
    bool isCode() const { return m_isCode; }
    // Views into the lines given.
    const QList<QStringView> &chunk() const { return m_chunk; }

private:
    void takeCode();
    void takeText();

    QList<QStringView> m_lines;
    qsizetype m_position = 0;
    bool m_isCode = false;
    QList<QStringView> m_chunk;
};

} // namespace markdown_engine_impl
