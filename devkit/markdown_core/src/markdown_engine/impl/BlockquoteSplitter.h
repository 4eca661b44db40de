#pragma once

#include <QStringList>

namespace markdown_engine_impl {

// Cuts lines into block quotes and runs of other lines. A quote starts with a
// line whose trimmed text starts with ">" and runs to the next empty line;
// every line of it is trimmed and loses one ">" and then one space, if it
// starts with them, so lazy lines without ">" join it.
class BlockquoteSplitter
{
public:
    explicit BlockquoteSplitter(const QStringList &lines)
        : m_lines(lines)
    {
    }

    // False when no lines are left; otherwise sets the next chunk.
    bool next();
    bool isQuote() const { return m_isQuote; }
    const QStringList &chunk() const { return m_chunk; }

    static bool startsQuote(const QString &line);

private:
    QStringList m_lines;
    qsizetype m_position = 0;
    bool m_isQuote = false;
    QStringList m_chunk;
};

} // namespace markdown_engine_impl
