#pragma once

#include <QList>

// Where ArgList entries end in their byte form; shared by the parser, which
// checks every entry once, and the text form, which walks checked bytes.
namespace arg_list_layout {

// Bytes in front of the payload of a sized entry: the type code and the
// int32 length or count.
constexpr qint64 sizedHeaderSize = 5;

// The end of the entry whose type code is at p, or -1 when it cannot be one
// ending at or before limit. A nested list ends after its bytes; its entries
// are not looked at.
qint64 entryEnd(const char *data, qint64 limit, qint64 p);

bool isNestedList(const char *entry);

// Whether the size bytes at data are a list that parses: every entry, nested
// ones included, checked once without recursion, nested lists at most
// ArgList::maxNestingDepth levels deep. Collects the offsets of the top-level
// entries into topLevelOffsets unless it is null.
bool checkList(const char *data, qint64 size, QList<qint64> *topLevelOffsets);

} // namespace arg_list_layout
