/*
 * A growable list of typed entries kept in one byte array: each entry is one type byte followed by
 * its payload, with numbers little-endian and counts and lengths as qint32. m_entryOffsets holds
 * where each entry starts in m_data, so the append methods record an offset and then write bytes,
 * removal shifts the later offsets, and the getters jump straight to an entry. fromByteArray
 * adopts bytes only once arg_list_layout::checkList accepts them and gives their offsets. Every
 * getter checks the entry's type byte first and returns false on a wrong index or type.
 */
#include "serialization/ArgList.h"

#include "serialization/ArgListLayout.h"
#include "serialization/ArgListTextForm.h"
#include "serialization/LittleEndian.h"

#include <QStringDecoder>

namespace {

using little_endian::readValue;

} // namespace

bool ArgList::fromByteArray(const QByteArray &bytes, ArgList *out)
{
    QList<qint64> offsets;
    // On failure out is left untouched; the offsets are moved in only together with the data they
    // index.
    if (!arg_list_layout::checkList(bytes.constData(), bytes.size(), &offsets))
        return false;
    out->m_entryOffsets = std::move(offsets);
    out->m_data = bytes;
    return true;
}

QString ArgList::toString() const
{
    // An unlimited excerpt keeps every character, so this is the whole text form.
    return toStringExcerpt(TextExcerpt::unlimited);
}

QString ArgList::toStringExcerpt(qsizetype maxLength) const
{
    TextExcerpt text(maxLength);
    arg_list_text_form::writeList(text, m_data.constData(), m_data.size());
    return text.toString();
}

QString ArgList::toStringExcerptHidingContent(qsizetype maxLength) const
{
    TextExcerpt text(maxLength);
    arg_list_text_form::writeList(text, m_data.constData(), m_data.size(),
                                  arg_list_text_form::Content::Hidden);
    return text.toString();
}

QString ArgList::entryToString(qint64 index) const
{
    // An index out of range gives a null string.
    if (index < 0 || index >= count())
        return {};
    TextExcerpt text(TextExcerpt::unlimited);
    arg_list_text_form::writeEntry(text, m_data.constData() + m_entryOffsets.at(index));
    return text.toString();
}

bool ArgList::removeAt(qint64 index)
{
    if (index < 0 || index >= count())
        return false;
    const qint64 start = m_entryOffsets.at(index);
    // The last entry runs to the end of the data; any other entry ends where the next one begins.
    const qint64 end = index + 1 < count() ? m_entryOffsets.at(index + 1) : m_data.size();
    m_entryOffsets.removeAt(index);
    // Offsets after the removed entry move back by its length: with offsets {0, 5, 14} and 20
    // bytes, removing entry 1 cuts bytes 5 to 13 (9 bytes), which leaves offsets {0, 5} and 11
    // bytes.
    for (qint64 i = index; i < count(); ++i)
        m_entryOffsets[i] -= end - start;
    m_data.remove(start, end - start);
    return true;
}

bool ArgList::removeLast()
{
    // On an empty list count() - 1 is -1, which removeAt refuses.
    return removeAt(count() - 1);
}

void ArgList::appendEntriesOf(const ArgList &other)
{
    // The other list's offsets count from the start of its own data, which will begin at this
    // list's current end.
    const qint64 shift = m_data.size();
    m_entryOffsets.reserve(count() + other.count());
    for (qint64 offset : other.m_entryOffsets)
        m_entryOffsets.append(shift + offset);
    m_data.append(other.m_data);
}

void ArgList::beginEntry(ArgType::Value type)
{
    // The offset is taken before the type byte is written, so it points at the byte that payloadOf
    // checks.
    m_entryOffsets.append(m_data.size());
    m_data.append(char(type));
}

template<typename T>
void ArgList::appendScalar(ArgType::Value type, T value)
{
    beginEntry(type);
    little_endian::appendValue(m_data, value);
}

template<typename T>
void ArgList::appendVector(ArgType::Value type, const QList<T> &values)
{
    beginEntry(type);
    // Vector payload: a qint32 element count, then the elements as appendBlock writes them;
    // getVector reads them back in the same order.
    little_endian::appendValue(m_data, qint32(values.size()));
    little_endian::appendBlock(m_data, values.constData(), values.size());
}

void ArgList::appendSizedBytes(ArgType::Value type, const QByteArray &bytes)
{
    // bytes may be this list's own data (a list appended to itself): a shared
    // copy taken first keeps the length and the bytes those of before.
    const QByteArray payload = bytes;
    beginEntry(type);
    little_endian::appendValue(m_data, qint32(payload.size()));
    m_data.append(payload);
}

void ArgList::appendBool(bool value)
{
    // Stored as one byte, 1 or 0; getBool reads any nonzero byte as true.
    appendScalar(ArgType::Bool, quint8(value ? 1 : 0));
}

void ArgList::appendInt8(qint8 value)
{
    appendScalar(ArgType::Int8, value);
}

void ArgList::appendInt16(qint16 value)
{
    appendScalar(ArgType::Int16, value);
}

void ArgList::appendUInt16(quint16 value)
{
    appendScalar(ArgType::UInt16, value);
}

void ArgList::appendInt32(qint32 value)
{
    appendScalar(ArgType::Int32, value);
}

void ArgList::appendUInt32(quint32 value)
{
    appendScalar(ArgType::UInt32, value);
}

void ArgList::appendInt64(qint64 value)
{
    appendScalar(ArgType::Int64, value);
}

void ArgList::appendDouble(double value)
{
    appendScalar(ArgType::Double, value);
}

void ArgList::appendInt16Vector(const QList<qint16> &value)
{
    appendVector(ArgType::Int16Vector, value);
}

void ArgList::appendInt64Vector(const QList<qint64> &value)
{
    appendVector(ArgType::Int64Vector, value);
}

void ArgList::appendArgList(const ArgList &value)
{
    // Nests the other list's raw bytes as a length-prefixed entry; getArgList checks them again
    // when reading.
    appendSizedBytes(ArgType::ArgList, value.m_data);
}

void ArgList::appendByteArray(const QByteArray &value)
{
    appendSizedBytes(ArgType::ByteArray, value);
}

void ArgList::appendString(const QString &value)
{
    // The stored length counts UTF-8 bytes, not characters: "é" takes 2.
    appendSizedBytes(ArgType::String, value.toUtf8());
}

void ArgList::appendStringList(const QStringList &value)
{
    beginEntry(ArgType::StringList);
    // Payload: a qint32 item count, then for each item a qint32 UTF-8 byte length and the bytes;
    // getStringList walks it the same way.
    little_endian::appendValue(m_data, qint32(value.size()));
    for (const QString &item : value) {
        const QByteArray utf8 = item.toUtf8();
        little_endian::appendValue(m_data, qint32(utf8.size()));
        m_data.append(utf8);
    }
}

void ArgList::appendSize(const QSize &value)
{
    beginEntry(ArgType::Size);
    // Width comes before height, the order getSize reads them in.
    little_endian::appendValue(m_data, qint32(value.width()));
    little_endian::appendValue(m_data, qint32(value.height()));
}

const char *ArgList::payloadOf(qint64 index, ArgType::Value type) const
{
    if (index < 0 || index >= count())
        return nullptr;
    const char *entry = m_data.constData() + m_entryOffsets.at(index);
    // The type byte is compared as a signed byte; the pointer returned is just past it, at the
    // payload.
    return qint8(*entry) == type ? entry + 1 : nullptr;
}

template<typename T>
bool ArgList::getScalar(qint64 index, ArgType::Value type, T *out) const
{
    // Reads with no bounds check of its own, from a payload laid out as the matching append method
    // writes it.
    const char *payload = payloadOf(index, type);
    if (!payload)
        return false;
    *out = readValue<T>(payload);
    return true;
}

template<typename T>
bool ArgList::getVector(qint64 index, ArgType::Value type, QList<T> *out) const
{
    // The first four bytes hold the element count, and the elements follow right after them.
    const char *payload = payloadOf(index, type);
    if (!payload)
        return false;
    *out = little_endian::readBlock<T>(payload + 4, readValue<qint32>(payload));
    return true;
}

bool ArgList::getBool(qint64 index, bool *out) const
{
    quint8 byte = 0;
    // Read through a local byte, so *out is written only when the entry is a Bool.
    if (!getScalar(index, ArgType::Bool, &byte))
        return false;
    *out = byte != 0;
    return true;
}

bool ArgList::getInt8(qint64 index, qint8 *out) const
{
    return getScalar(index, ArgType::Int8, out);
}

bool ArgList::getInt16(qint64 index, qint16 *out) const
{
    return getScalar(index, ArgType::Int16, out);
}

bool ArgList::getUInt16(qint64 index, quint16 *out) const
{
    return getScalar(index, ArgType::UInt16, out);
}

bool ArgList::getInt32(qint64 index, qint32 *out) const
{
    return getScalar(index, ArgType::Int32, out);
}

bool ArgList::getUInt32(qint64 index, quint32 *out) const
{
    return getScalar(index, ArgType::UInt32, out);
}

bool ArgList::getInt64(qint64 index, qint64 *out) const
{
    return getScalar(index, ArgType::Int64, out);
}

bool ArgList::getDouble(qint64 index, double *out) const
{
    return getScalar(index, ArgType::Double, out);
}

bool ArgList::getInt16Vector(qint64 index, QList<qint16> *out) const
{
    return getVector(index, ArgType::Int16Vector, out);
}

bool ArgList::getInt32Vector(qint64 index, QList<qint32> *out) const
{
    return getVector(index, ArgType::Int32Vector, out);
}

bool ArgList::getUInt32Vector(qint64 index, QList<quint32> *out) const
{
    return getVector(index, ArgType::UInt32Vector, out);
}

bool ArgList::getInt64Vector(qint64 index, QList<qint64> *out) const
{
    return getVector(index, ArgType::Int64Vector, out);
}

bool ArgList::getUInt64Vector(qint64 index, QList<quint64> *out) const
{
    return getVector(index, ArgType::UInt64Vector, out);
}

bool ArgList::getFloatVector(qint64 index, QList<float> *out) const
{
    return getVector(index, ArgType::FloatVector, out);
}

bool ArgList::getDoubleVector(qint64 index, QList<double> *out) const
{
    return getVector(index, ArgType::DoubleVector, out);
}

bool ArgList::getArgList(qint64 index, ArgList *out) const
{
    QByteArray bytes;
    if (!getByteArrayOfType(index, ArgType::ArgList, &bytes))
        return false;
    // The nested bytes are copied out and checked afresh, so the result gets its own offsets and a
    // nested list that checkList rejects is refused.
    return fromByteArray(bytes, out);
}

bool ArgList::getByteArray(qint64 index, QByteArray *out) const
{
    return getByteArrayOfType(index, ArgType::ByteArray, out);
}

QString ArgList::textFromUtf8(const char *utf8, qsizetype size)
{
    // ConvertInitialBom keeps a leading U+FEFF as a character instead of dropping it; a fresh
    // decoder for each call carries no state from one text to the next.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8, size));
}

bool ArgList::getString(qint64 index, QString *out) const
{
    const char *payload = payloadOf(index, ArgType::String);
    if (!payload)
        return false;
    *out = textFromUtf8(payload + 4, readValue<qint32>(payload));
    return true;
}

bool ArgList::getStringList(qint64 index, QStringList *out) const
{
    const char *payload = payloadOf(index, ArgType::StringList);
    if (!payload)
        return false;
    // Cleared only after the type check, so a wrong index or type leaves *out as it was.
    out->clear();
    const qint32 count = readValue<qint32>(payload);
    const char *item = payload + 4;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 length = readValue<qint32>(item);
        out->append(textFromUtf8(item + 4, length));
        // Each item moves the pointer by its 4-byte length field plus its bytes: items "a" and
        // "bc" start 0 and 5 bytes after the count.
        item += 4 + length;
    }
    return true;
}

bool ArgList::getSize(qint64 index, QSize *out) const
{
    const char *payload = payloadOf(index, ArgType::Size);
    if (!payload)
        return false;
    *out = QSize(readValue<qint32>(payload), readValue<qint32>(payload + 4));
    return true;
}

bool ArgList::getByteArrayOfType(qint64 index, ArgType::Value type, QByteArray *out) const
{
    // Serves both ByteArray and ArgList entries, whose payloads share the same length-prefixed
    // layout.
    const char *payload = payloadOf(index, type);
    if (!payload)
        return false;
    *out = QByteArray(payload + 4, readValue<qint32>(payload));
    return true;
}
