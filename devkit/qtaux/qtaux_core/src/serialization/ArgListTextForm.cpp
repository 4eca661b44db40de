#include "serialization/ArgListTextForm.h"

#include "serialization/ArgList.h"
#include "serialization/LittleEndian.h"

#include <QStringList>

namespace arg_list_text_form {

namespace {

using little_endian::readValue;

// Long vectors show only their first and last three elements.
constexpr qint32 maxShownWhole = 7;
constexpr qint32 shownAtEachEnd = 3;

template<typename T>
QString numberText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(value), 'g', 6);
    else
        return QString::number(value);
}

template<typename T>
QString elementsText(const char *elements, qint32 count)
{
    const auto element = [elements](qint32 i) {
        return numberText(readValue<T>(elements + qsizetype(i) * qsizetype(sizeof(T))));
    };
    QStringList texts;
    if (count <= maxShownWhole) {
        for (qint32 i = 0; i < count; ++i)
            texts.append(element(i));
        return texts.join(QStringLiteral(", "));
    }
    QStringList tail;
    for (qint32 i = 0; i < shownAtEachEnd; ++i) {
        texts.append(element(i));
        tail.append(element(count - shownAtEachEnd + i));
    }
    return texts.join(QStringLiteral(", ")) + QLatin1String(" .. ")
           + tail.join(QStringLiteral(", "));
}

// "(n)[elements]" of the counted vector at payload.
template<typename T>
QString countedText(const char *payload)
{
    const qint32 count = readValue<qint32>(payload);
    return QStringLiteral("(%1)[%2]").arg(count).arg(elementsText<T>(payload + 4, count));
}

QString int32sText(const char *payload, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QString::number(readValue<qint32>(payload + 4 * i)));
    return texts.join(QStringLiteral(", "));
}

QString stringListText(const char *payload)
{
    const qint32 count = readValue<qint32>(payload);
    QStringList texts;
    const char *item = payload + 4;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 length = readValue<qint32>(item);
        texts.append(ArgList::textFromUtf8(item + 4, length));
        item += 4 + length;
    }
    return texts.join(QStringLiteral(", "));
}

QString nestedListText(const char *payload)
{
    const QByteArray bytes(payload + 4, readValue<qint32>(payload));
    ArgList nested;
    if (!ArgList::fromByteArray(bytes, &nested))
        return ArgType::name(ArgType::ArgList) + QLatin1String("[?]");
    return nested.toString();
}

QString bracketed(const QString &name, const QString &inner)
{
    return name + QLatin1Char('[') + inner + QLatin1Char(']');
}

QString scalarText(const QString &name, const QString &value)
{
    return name + QLatin1Char(':') + value;
}

} // namespace

QString entryText(const char *entry)
{
    const int type = qint8(*entry);
    const char *payload = entry + 1;
    const QString name = ArgType::name(type);
    switch (ArgType::fromInt(type)) {
    case ArgType::Bool:
        return scalarText(name, *payload ? QStringLiteral("true") : QStringLiteral("false"));
    case ArgType::Int8:
        return scalarText(name, numberText(readValue<qint8>(payload)));
    case ArgType::UInt8:
        return scalarText(name, numberText(readValue<quint8>(payload)));
    case ArgType::Int16:
        return scalarText(name, numberText(readValue<qint16>(payload)));
    case ArgType::UInt16:
        return scalarText(name, numberText(readValue<quint16>(payload)));
    case ArgType::Int32:
        return scalarText(name, numberText(readValue<qint32>(payload)));
    case ArgType::UInt32:
        return scalarText(name, numberText(readValue<quint32>(payload)));
    case ArgType::Int64:
        return scalarText(name, numberText(readValue<qint64>(payload)));
    case ArgType::UInt64:
        return scalarText(name, numberText(readValue<quint64>(payload)));
    case ArgType::Float:
        return scalarText(name, numberText(readValue<float>(payload)));
    case ArgType::Double:
        return scalarText(name, numberText(readValue<double>(payload)));
    case ArgType::Int8Vector:
    case ArgType::ByteArray:
        return name + countedText<qint8>(payload);
    case ArgType::UInt8Vector:
        return name + countedText<quint8>(payload);
    case ArgType::Int16Vector:
        return name + countedText<qint16>(payload);
    case ArgType::UInt16Vector:
        return name + countedText<quint16>(payload);
    case ArgType::Int32Vector:
        return name + countedText<qint32>(payload);
    case ArgType::UInt32Vector:
        return name + countedText<quint32>(payload);
    case ArgType::Int64Vector:
        return name + countedText<qint64>(payload);
    case ArgType::UInt64Vector:
        return name + countedText<quint64>(payload);
    case ArgType::FloatVector:
        return name + countedText<float>(payload);
    case ArgType::DoubleVector:
        return name + countedText<double>(payload);
    case ArgType::String:
        return bracketed(name, ArgList::textFromUtf8(payload + 4, readValue<qint32>(payload)));
    case ArgType::StringList:
        return bracketed(name, stringListText(payload));
    case ArgType::Point:
    case ArgType::Size:
        return bracketed(name, int32sText(payload, 2));
    case ArgType::Rect:
        return bracketed(name, int32sText(payload, 2) + QStringLiteral(", %1x%2")
                                       .arg(readValue<qint32>(payload + 8))
                                       .arg(readValue<qint32>(payload + 12)));
    case ArgType::ArgList:
        return nestedListText(payload);
    default:
        return name + QLatin1String(":?");
    }
}

} // namespace arg_list_text_form
