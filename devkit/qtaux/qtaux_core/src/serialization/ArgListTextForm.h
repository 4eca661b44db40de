#pragma once

#include <QtGlobal>

class TextExcerpt;

// The text form of checked ArgList bytes, written into an excerpt: nothing is
// copied or parsed again, and nesting costs no recursion.
namespace arg_list_text_form {

// "ArgList[" + the entries' texts separated by ", " + "]".
void writeList(TextExcerpt &out, const char *data, qint64 size);
// The text of the valid entry whose type code is at entry.
void writeEntry(TextExcerpt &out, const char *entry);

} // namespace arg_list_text_form
