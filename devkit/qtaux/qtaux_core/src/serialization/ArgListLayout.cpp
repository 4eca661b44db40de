/*
 * Finds where each entry of ArgList bytes ends and checks whole lists without recursion. entryEnd
 * gives an entry's end from its type code: fixed sizes for scalars and geometry, header plus
 * length times element size for sized entries, and a walk over the items for text lists. It
 * returns -1 for anything that overruns its limit. checkList keeps a stack of enclosing list ends,
 * steps into each nested list's first entry instead of skipping it, and checks every inner end
 * against the list around it.
 */
#include "serialization/ArgListLayout.h"

#include "serialization/ArgList.h"
#include "serialization/ArgType.h"
#include "serialization/LittleEndian.h"

#include <QVarLengthArray>

namespace arg_list_layout {

namespace {

using little_endian::readValue;

// The length or count after the code of the entry at p, or -1 when it is
// missing or negative.
qint64 lengthAt(const char *data, qint64 limit, qint64 p)
{
    // The header is the code byte plus an int32, so five bytes must fit before the length is read.
    if (p + sizedHeaderSize > limit)
        return -1;
    const qint32 length = readValue<qint32>(data + p + 1);
    return length < 0 ? -1 : length;
}

qint64 stringListEnd(const char *data, qint64 limit, qint64 p)
{
    if (p + sizedHeaderSize > limit)
        return -1;
    const qint32 count = readValue<qint32>(data + p + 1);
    qint64 position = p + sizedHeaderSize;
    // Every item needs at least its 4 length bytes, so a huge count stops at
    // the end of the bytes after a bounded number of steps.
    for (qint32 i = 0; i < count; ++i) {
        if (position + 4 > limit)
            return -1;
        const qint32 length = readValue<qint32>(data + position);
        if (length < 0)
            return -1;
        position += 4 + qint64(length);
    }
    return position;
}

// Example: an Int32Vector with count 3 ends at p + 5 + 3 * 4 = p + 17. The result may pass limit;
// entryEnd rejects that.
qint64 sizedEnd(const char *data, qint64 limit, qint64 p, qint64 elementSize)
{
    const qint64 n = lengthAt(data, limit, p);
    return n < 0 ? -1 : p + sizedHeaderSize + n * elementSize;
}

qint64 unboundedEnd(const char *data, qint64 limit, qint64 p)
{
    // Fixed-size ends are not checked against limit here; entryEnd checks every result.
    switch (ArgType::fromInt(qint8(data[p]))) {
    case ArgType::Bool:
    case ArgType::Int8:
    case ArgType::UInt8:
        return p + 2;
    case ArgType::Int16:
    case ArgType::UInt16:
        return p + 3;
    case ArgType::Int32:
    case ArgType::UInt32:
    case ArgType::Float:
        return p + 5;
    case ArgType::Int64:
    case ArgType::UInt64:
    case ArgType::Double:
    case ArgType::Point:
    case ArgType::Size:
        return p + 9;
    case ArgType::Rect:
        return p + 17;
    case ArgType::Int8Vector:
    case ArgType::UInt8Vector:
    case ArgType::ByteArray:
    case ArgType::String:
    case ArgType::ArgList:
        return sizedEnd(data, limit, p, 1);
    case ArgType::Int16Vector:
    case ArgType::UInt16Vector:
        return sizedEnd(data, limit, p, 2);
    case ArgType::Int32Vector:
    case ArgType::UInt32Vector:
    case ArgType::FloatVector:
        return sizedEnd(data, limit, p, 4);
    case ArgType::Int64Vector:
    case ArgType::UInt64Vector:
    case ArgType::DoubleVector:
        return sizedEnd(data, limit, p, 8);
    case ArgType::StringList:
        return stringListEnd(data, limit, p);
    default:
        return -1;
    }
}

} // namespace

qint64 entryEnd(const char *data, qint64 limit, qint64 p)
{
    const qint64 end = unboundedEnd(data, limit, p);
    return end > limit ? -1 : end;
}

bool isNestedList(const char *entry)
{
    return qint8(*entry) == ArgType::ArgList;
}

bool checkList(const char *data, qint64 size, QList<qint64> *topLevelOffsets)
{
    // The ends of the list being checked and of the lists around it.
    QVarLengthArray<qint64, ArgList::maxNestingDepth + 1> ends{size};
    qint64 p = 0;
    for (;;) {
        // Several nested lists can end at the same byte, so all of them are popped before the next
        // entry.
        while (!ends.isEmpty() && p == ends.back())
            ends.pop_back();
        if (ends.isEmpty())
            return true;
        // Only entries of the outermost list are recorded; entries inside nested lists are not.
        if (ends.size() == 1 && topLevelOffsets)
            topLevelOffsets->append(p);
        const qint64 next = entryEnd(data, ends.back(), p);
        if (next < 0)
            return false;
        if (!isNestedList(data + p)) {
            p = next;
        } else if (ends.size() > ArgList::maxNestingDepth) {
            return false;
        } else {
            ends.append(next);
            p += sizedHeaderSize;
        }
    }
}

} // namespace arg_list_layout
