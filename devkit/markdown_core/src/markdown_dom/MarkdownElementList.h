#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class MarkdownElement;

// An owning list of elements that behaves as a value: copying the list or
// appending an element by reference stores clones, so no element is ever held
// by two lists and the caller keeps (and frees) what it passed in. Clearing or
// destroying the list deletes its elements.
class MarkdownElementList
{
public:
    MarkdownElementList();
    MarkdownElementList(const MarkdownElementList &other);
    MarkdownElementList(MarkdownElementList &&other) noexcept;
    MarkdownElementList &operator=(const MarkdownElementList &other);
    MarkdownElementList &operator=(MarkdownElementList &&other) noexcept;
    ~MarkdownElementList();

    // Stores a clone of element.
    void append(const MarkdownElement &element);
    // Takes the element over without copying it; null is ignored.
    void append(std::unique_ptr<MarkdownElement> element);
    // Stores a clone of each element of other, in order.
    void append(const MarkdownElementList &other);
    // Moves the elements of other to the end of this list; other ends empty.
    void append(MarkdownElementList &&other);
    void clear();

    qsizetype size() const { return qsizetype(m_elements.size()); }
    bool isEmpty() const { return m_elements.empty(); }
    // 0 <= index < size().
    const MarkdownElement &at(qsizetype index) const { return *m_elements[size_t(index)]; }

private:
    std::vector<std::unique_ptr<MarkdownElement>> m_elements;
};
