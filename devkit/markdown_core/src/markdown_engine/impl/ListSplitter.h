#pragma once

#include <QList>
#include <QString>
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
// and its chunks are in use. A list chunk keeps where its items start, not
// their texts: an item's text is made when it is asked for, so a long list
// never has every item's text in memory at once.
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
    // The number of items of a list chunk.
    qsizetype itemCount() const { return m_itemStarts.size(); }
    // The text of item index, 0 <= index < itemCount().
    QString itemText(qsizetype index) const;
    // The lines of another chunk.
    const QList<QStringView> &lines() const { return m_otherLines; }

private:
    void takeOtherLines();
    void takeListItems();

    QList<QStringView> m_lines;
    qsizetype m_position = 0;
    int m_style = -1;
    bool m_isLoose = false;
    // The line that starts each item; the last item ends at m_position.
    QList<qsizetype> m_itemStarts;
    QList<QStringView> m_otherLines;
};

} // namespace markdown_engine_impl
