#include "serialization/ArgList.h"

#include "serialization/ArgListTextForm.h"
#include "serialization/LittleEndian.h"

#include <QStringDecoder>

namespace {

using little_endian::readValue;

constexpr qint64 headerSize = 5; // type code and int32 length or count

// The length or count after the code of the entry at p, or -1 when it is
// missing or negative.
qint64 lengthAt(const char *data, qint64 limit, qint64 p)
{
    if (p + headerSize > limit)
        return -1;
    const qint32 length = readValue<qint32>(data + p + 1);
    return length < 0 ? -1 : length;
}

bool checkList(const char *data, qint64 begin, qint64 end, int depth, QList<qint64> *offsets);

qint64 stringListEnd(const char *data, qint64 limit, qint64 p)
{
    if (p + headerSize > limit)
        return -1;
    const qint32 count = readValue<qint32>(data + p + 1);
    qint64 position = p + headerSize;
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

qint64 sizedEnd(const char *data, qint64 limit, qint64 p, qint64 elementSize)
{
    const qint64 n = lengthAt(data, limit, p);
    return n < 0 ? -1 : p + headerSize + n * elementSize;
}

qint64 nestedListEnd(const char *data, qint64 limit, qint64 p, int depth)
{
    const qint64 length = lengthAt(data, limit, p);
    if (length < 0 || p + headerSize + length > limit || depth >= ArgList::maxNestingDepth)
        return -1;
    const qint64 end = p + headerSize + length;
    return checkList(data, p + headerSize, end, depth + 1, nullptr) ? end : -1;
}

// The end of the entry that starts at p, or -1 when it cannot be one.
qint64 entryEnd(const char *data, qint64 limit, qint64 p, int depth)
{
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
    case ArgType::ArgList:
        return nestedListEnd(data, limit, p, depth);
    case ArgType::StringList:
        return stringListEnd(data, limit, p);
    default:
        return -1;
    }
}

bool checkList(const char *data, qint64 begin, qint64 end, int depth, QList<qint64> *offsets)
{
    qint64 p = begin;
    while (p < end) {
        if (offsets)
            offsets->append(p);
        const qint64 next = entryEnd(data, end, p, depth);
        if (next < 0 || next > end)
            return false;
        p = next;
    }
    return true;
}

} // namespace

bool ArgList::fromByteArray(const QByteArray &bytes, ArgList *out)
{
    QList<qint64> offsets;
    if (!checkList(bytes.constData(), 0, bytes.size(), 0, &offsets))
        return false;
    out->m_entryOffsets = std::move(offsets);
    out->m_data = bytes;
    return true;
}

QString ArgList::toString() const
{
    QString text = QStringLiteral("ArgList[");
    for (qint64 i = 0; i < count(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += entryToString(i);
    }
    return text + QLatin1Char(']');
}

QString ArgList::entryToString(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return arg_list_text_form::entryText(m_data.constData() + m_entryOffsets.at(index));
}

bool ArgList::removeAt(qint64 index)
{
    if (index < 0 || index >= count())
        return false;
    const qint64 start = m_entryOffsets.at(index);
    const qint64 end = index + 1 < count() ? m_entryOffsets.at(index + 1) : m_data.size();
    m_entryOffsets.removeAt(index);
    for (qint64 i = index; i < count(); ++i)
        m_entryOffsets[i] -= end - start;
    m_data.remove(start, end - start);
    return true;
}

bool ArgList::removeLast()
{
    return removeAt(count() - 1);
}

void ArgList::beginEntry(ArgType::Value type)
{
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
    little_endian::appendValue(m_data, qint32(values.size()));
    little_endian::appendBlock(m_data, values.constData(), values.size());
}

void ArgList::appendSizedBytes(ArgType::Value type, const QByteArray &bytes)
{
    beginEntry(type);
    little_endian::appendValue(m_data, qint32(bytes.size()));
    m_data.append(bytes);
}

void ArgList::appendBool(bool value)
{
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
    appendSizedBytes(ArgType::ArgList, value.m_data);
}

void ArgList::appendByteArray(const QByteArray &value)
{
    appendSizedBytes(ArgType::ByteArray, value);
}

void ArgList::appendString(const QString &value)
{
    appendSizedBytes(ArgType::String, value.toUtf8());
}

void ArgList::appendStringList(const QStringList &value)
{
    beginEntry(ArgType::StringList);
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
    little_endian::appendValue(m_data, qint32(value.width()));
    little_endian::appendValue(m_data, qint32(value.height()));
}

const char *ArgList::payloadOf(qint64 index, ArgType::Value type) const
{
    if (index < 0 || index >= count())
        return nullptr;
    const char *entry = m_data.constData() + m_entryOffsets.at(index);
    return qint8(*entry) == type ? entry + 1 : nullptr;
}

template<typename T>
bool ArgList::getScalar(qint64 index, ArgType::Value type, T *out) const
{
    const char *payload = payloadOf(index, type);
    if (!payload)
        return false;
    *out = readValue<T>(payload);
    return true;
}

template<typename T>
bool ArgList::getVector(qint64 index, ArgType::Value type, QList<T> *out) const
{
    const char *payload = payloadOf(index, type);
    if (!payload)
        return false;
    *out = little_endian::readBlock<T>(payload + 4, readValue<qint32>(payload));
    return true;
}

bool ArgList::getBool(qint64 index, bool *out) const
{
    quint8 byte = 0;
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
    return fromByteArray(bytes, out);
}

bool ArgList::getByteArray(qint64 index, QByteArray *out) const
{
    return getByteArrayOfType(index, ArgType::ByteArray, out);
}

QString ArgList::textFromUtf8(const char *utf8, qsizetype size)
{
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
    out->clear();
    const qint32 count = readValue<qint32>(payload);
    const char *item = payload + 4;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 length = readValue<qint32>(item);
        out->append(textFromUtf8(item + 4, length));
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
    const char *payload = payloadOf(index, type);
    if (!payload)
        return false;
    *out = QByteArray(payload + 4, readValue<qint32>(payload));
    return true;
}
