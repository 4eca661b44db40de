#pragma once

#include <QtGlobal>

class TextExcerpt;

// The text form of checked ArgList bytes, written into an excerpt: nothing is
// copied or parsed again, and nesting costs no recursion.
namespace arg_list_text_form {

enum class Content {
    Shown,
    // Texts, byte arrays, text lists and nested lists show only their type
    // and size: "String[hidden, length N]", "ByteArray[hidden, size N]",
    // "StringList[hidden, count N]", "ArgList[hidden, size N]".
    Hidden,
};

// "ArgList[" + the entries' texts separated by ", " + "]".
void writeList(TextExcerpt &out, const char *data, qint64 size,
               Content content = Content::Shown);
// The text of the valid entry whose type code is at entry.
void writeEntry(TextExcerpt &out, const char *entry);

} // namespace arg_list_text_form
