#pragma once

#include <QList>
#include <QStringView>

namespace markdown_engine_impl {

// Cuts lines into block quotes and runs of other lines. A quote starts with a
// line whose trimmed text starts with ">" and runs to the next empty line;
// every line of it is trimmed and loses one ">" and then one space, if it
// starts with them, so lazy lines without ">" join it.
class BlockquoteSplitter
{
public:
    explicit BlockquoteSplitter(const QList<QStringView> &lines)
        : m_lines(lines)
    {
    }

    // False when no lines are left; otherwise sets the next chunk.
    bool next();
    bool isQuote() const { return m_isQuote; }
    // Views into the lines given.
    const QList<QStringView> &chunk() const { return m_chunk; }

    static bool startsQuote(QStringView line);

private:
    QList<QStringView> m_lines;
    qsizetype m_position = 0;
    bool m_isQuote = false;
    QList<QStringView> m_chunk;
};

} // namespace markdown_engine_impl
