#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace markdown_engine_impl {

// Cuts prepared lines into lists and runs of other lines. A list chunk holds
// one text per item: continuation lines (lazy or indented) join the item
// above with "\r\n", trimmed, so there are no nested lists. An empty line
// makes the list loose when the list goes on after it, with an item of the
// same style or an indented continuation (which then starts a new paragraph
// of the item, "\r\n\r\n"); anything else after an empty line, or a line of
// another list style, ends the list.
//
// The lines are views into text the caller keeps alive while the splitter
// and its chunks are in use.
class ListSplitter
{
public:
    explicit ListSplitter(const QList<QStringView> &lines)
        : m_lines(lines)
    {
    }

    // False when no lines are left; otherwise sets the next chunk.
    bool next();
    // A MarkdownListElement::ListStyle; ListStyleNone for other lines.
    int style() const { return m_style; }
    bool isLoose() const { return m_isLoose; }
    // The item texts of a list chunk.
    const QStringList &items() const { return m_items; }
    // The lines of another chunk.
    const QList<QStringView> &lines() const { return m_otherLines; }

private:
    void takeOtherLines();
    void takeListItems();

    QList<QStringView> m_lines;
    qsizetype m_position = 0;
    int m_style = -1;
    bool m_isLoose = false;
    QStringList m_items;
    QList<QStringView> m_otherLines;
};

} // namespace markdown_engine_impl
