#include "serialization/ArgListTextForm.h"

#include "prime/TextExcerpt.h"
#include "serialization/ArgList.h"
#include "serialization/ArgListLayout.h"
#include "serialization/LittleEndian.h"

#include <QVarLengthArray>

#include <array>
#include <charconv>

namespace arg_list_text_form {

namespace {

using little_endian::readValue;

// Long vectors show only their first and last three elements.
constexpr qint32 maxShownWhole = 7;
constexpr qint32 shownAtEachEnd = 3;

// A list may hold millions of small entries: their texts go to the excerpt
// in pieces, with no string built per entry, so a cut excerpt only counts.
const QString &typeName(int type)
{
    static const auto names = [] {
        std::array<QString, ArgType::RectF + 1> all;
        for (int i = 0; i <= ArgType::RectF; ++i)
            all[size_t(i)] = ArgType::name(i);
        return all;
    }();
    return names[size_t(type)];
}

template<typename T>
void writeNumber(TextExcerpt &out, T value)
{
    if constexpr (std::is_floating_point_v<T>) {
        out.append(QString::number(double(value), 'g', 6));
    } else {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        out.append(QLatin1String(digits, int(result.ptr - digits)));
    }
}

template<typename T>
void writeScalar(TextExcerpt &out, int type, const char *payload)
{
    out.append(typeName(type));
    out.append(QLatin1Char(':'));
    writeNumber(out, readValue<T>(payload));
}

template<typename T>
void writeElements(TextExcerpt &out, const char *elements, qint32 first, qint32 end)
{
    for (qint32 i = first; i < end; ++i) {
        if (i > first)
            out.append(QLatin1String(", "));
        writeNumber(out, readValue<T>(elements + qsizetype(i) * qsizetype(sizeof(T))));
    }
}

// name(n)[elements] of the counted vector at payload.
template<typename T>
void writeCounted(TextExcerpt &out, int type, const char *payload)
{
    const qint32 count = readValue<qint32>(payload);
    out.append(typeName(type));
    out.append(QLatin1Char('('));
    writeNumber(out, count);
    out.append(QLatin1String(")["));
    if (count <= maxShownWhole) {
        writeElements<T>(out, payload + 4, 0, count);
    } else {
        writeElements<T>(out, payload + 4, 0, shownAtEachEnd);
        out.append(QLatin1String(" .. "));
        writeElements<T>(out, payload + 4, count - shownAtEachEnd, count);
    }
    out.append(QLatin1Char(']'));
}

// name[x, y] or name[x, y, wxh] of a point, size or rectangle.
void writeGeometry(TextExcerpt &out, int type, const char *payload)
{
    out.append(typeName(type));
    out.append(QLatin1Char('['));
    writeElements<qint32>(out, payload, 0, 2);
    if (type == ArgType::Rect) {
        out.append(QLatin1String(", "));
        writeNumber(out, readValue<qint32>(payload + 8));
        out.append(QLatin1Char('x'));
        writeNumber(out, readValue<qint32>(payload + 12));
    }
    out.append(QLatin1Char(']'));
}

void writeFixedEntry(TextExcerpt &out, const char *entry)
{
    const int type = qint8(*entry);
    const char *payload = entry + 1;
    switch (ArgType::fromInt(type)) {
    case ArgType::Bool:
        out.append(typeName(type));
        out.append(*payload ? QLatin1String(":true") : QLatin1String(":false"));
        break;
    case ArgType::Int8:
        return writeScalar<qint8>(out, type, payload);
    case ArgType::UInt8:
        return writeScalar<quint8>(out, type, payload);
    case ArgType::Int16:
        return writeScalar<qint16>(out, type, payload);
    case ArgType::UInt16:
        return writeScalar<quint16>(out, type, payload);
    case ArgType::Int32:
        return writeScalar<qint32>(out, type, payload);
    case ArgType::UInt32:
        return writeScalar<quint32>(out, type, payload);
    case ArgType::Int64:
        return writeScalar<qint64>(out, type, payload);
    case ArgType::UInt64:
        return writeScalar<quint64>(out, type, payload);
    case ArgType::Float:
        return writeScalar<float>(out, type, payload);
    case ArgType::Double:
        return writeScalar<double>(out, type, payload);
    case ArgType::Int8Vector:
    case ArgType::ByteArray:
        return writeCounted<qint8>(out, type, payload);
    case ArgType::UInt8Vector:
        return writeCounted<quint8>(out, type, payload);
    case ArgType::Int16Vector:
        return writeCounted<qint16>(out, type, payload);
    case ArgType::UInt16Vector:
        return writeCounted<quint16>(out, type, payload);
    case ArgType::Int32Vector:
        return writeCounted<qint32>(out, type, payload);
    case ArgType::UInt32Vector:
        return writeCounted<quint32>(out, type, payload);
    case ArgType::Int64Vector:
        return writeCounted<qint64>(out, type, payload);
    case ArgType::UInt64Vector:
        return writeCounted<quint64>(out, type, payload);
    case ArgType::FloatVector:
        return writeCounted<float>(out, type, payload);
    case ArgType::DoubleVector:
        return writeCounted<double>(out, type, payload);
    case ArgType::Point:
    case ArgType::Size:
    case ArgType::Rect:
        return writeGeometry(out, type, payload);
    default:
        out.append(ArgType::name(type));
        out.append(QLatin1String(":?"));
    }
}

// Strings may be as long as the frame that carried them: they go to the
// excerpt without a copy of their own.
void writeStringList(TextExcerpt &out, const char *payload)
{
    out.append(typeName(ArgType::StringList));
    out.append(QLatin1Char('['));
    const qint32 count = readValue<qint32>(payload);
    const char *item = payload + 4;
    for (qint32 i = 0; i < count; ++i) {
        if (i > 0)
            out.append(QLatin1String(", "));
        const qint32 length = readValue<qint32>(item);
        out.appendUtf8(QByteArrayView(item + 4, length));
        item += 4 + length;
    }
    out.append(QLatin1Char(']'));
}

void writeString(TextExcerpt &out, const char *payload)
{
    out.append(typeName(ArgType::String));
    out.append(QLatin1Char('['));
    out.appendUtf8(QByteArrayView(payload + 4, readValue<qint32>(payload)));
    out.append(QLatin1Char(']'));
}

// name[hidden, label N] of an entry whose content may be a secret.
void writeHidden(TextExcerpt &out, int type, QLatin1String label, qint64 size)
{
    out.append(typeName(type));
    out.append(QLatin1String("[hidden, "));
    out.append(label);
    writeNumber(out, size);
    out.append(QLatin1Char(']'));
}

// A text, byte array, text list or nested list shows only its type and size;
// false for an entry of any other type, which has no content to hide.
bool writeHiddenContent(TextExcerpt &out, const char *entry)
{
    // Only these types carry a size: an entry of another type may be a
    // single byte at the very end of the list.
    const int type = qint8(*entry);
    const char *payload = entry + 1;
    switch (type) {
    case ArgType::String:
        // The length the reader sees, in characters of the decoded text.
        writeHidden(out, type, QLatin1String("length "),
                    ArgList::textFromUtf8(payload + 4, readValue<qint32>(payload)).size());
        return true;
    case ArgType::ByteArray:
    case ArgType::ArgList:
        writeHidden(out, type, QLatin1String("size "), readValue<qint32>(payload));
        return true;
    case ArgType::StringList:
        writeHidden(out, type, QLatin1String("count "), readValue<qint32>(payload));
        return true;
    default:
        return false;
    }
}

// Any entry but a nested list.
void writeFlatEntry(TextExcerpt &out, const char *entry)
{
    switch (qint8(*entry)) {
    case ArgType::String:
        writeString(out, entry + 1);
        break;
    case ArgType::StringList:
        writeStringList(out, entry + 1);
        break;
    default:
        writeFixedEntry(out, entry);
    }
}

// A list built by appending can nest deeper than any reader accepts. Each
// nested list of the top level is shown as a reader would find it: one that
// does not parse as "ArgList[?]". Those that parse can hold only lists that
// parse, so the check stops at the top level and costs one more pass.
bool isUnreadableNestedList(const char *entry)
{
    return arg_list_layout::isNestedList(entry)
        && !arg_list_layout::checkList(entry + arg_list_layout::sizedHeaderSize,
                                       readValue<qint32>(entry + 1), nullptr);
}

void writeUnreadableNestedList(TextExcerpt &out)
{
    out.append(typeName(ArgType::ArgList));
    out.append(QLatin1String("[?]"));
}

} // namespace

void writeList(TextExcerpt &out, const char *data, qint64 size, Content content)
{
    const QLatin1String open("ArgList[");
    out.append(open);
    // The ends of the list being written and of the lists around it.
    QVarLengthArray<qint64, ArgList::maxNestingDepth + 1> ends{size};
    qint64 p = 0;
    bool first = true;
    while (!ends.isEmpty()) {
        if (p == ends.back()) {
            out.append(QLatin1Char(']'));
            ends.pop_back();
            first = false;
            continue;
        }
        if (!first)
            out.append(QLatin1String(", "));
        first = false;
        const qint64 next = arg_list_layout::entryEnd(data, ends.back(), p);
        if (content == Content::Hidden && writeHiddenContent(out, data + p)) {
            p = next;
        } else if (ends.size() == 1 && isUnreadableNestedList(data + p)) {
            writeUnreadableNestedList(out);
            p = next;
        } else if (arg_list_layout::isNestedList(data + p)) {
            out.append(open);
            ends.append(next);
            p += arg_list_layout::sizedHeaderSize;
            first = true;
        } else {
            writeFlatEntry(out, data + p);
            p = next;
        }
    }
}

void writeEntry(TextExcerpt &out, const char *entry)
{
    if (isUnreadableNestedList(entry))
        writeUnreadableNestedList(out);
    else if (arg_list_layout::isNestedList(entry))
        writeList(out, entry + arg_list_layout::sizedHeaderSize, readValue<qint32>(entry + 1));
    else
        writeFlatEntry(out, entry);
}

} // namespace arg_list_text_form
