/*
 * Walks an ArgList front to back, one typed read per entry. Each readX hands the matching ArgList
 * getter to the template read, which checks the entry at m_nextIndex and moves on only when it
 * matches. On a mismatch read sets m_errorText, and from then on every read returns its default at
 * once. The list is either borrowed from the caller or parsed from bytes into the reader's own
 * member.
 */
#include "serialization/ArgReader.h"

#include "serialization/ArgListTextForm.h"

// Keeps only the list's address.
ArgReader::ArgReader(const ArgList &args)
    : m_args(&args)
{
}

// m_args points at the reader's own member, which is why a reader cannot be copied: a copy's
// pointer would still point into the original.
ArgReader::ArgReader(const QByteArray &bytes)
    : m_ownsArgs(true)
    , m_args(&m_ownedArgs)
{
    // A failed parse leaves m_ownedArgs as constructed and puts the reader in the error state from
    // the start, so every read returns its default.
    if (!ArgList::fromByteArray(bytes, &m_ownedArgs))
        m_errorText = QStringLiteral("Cannot create ArgList from QByteArray");
}

bool ArgReader::hasNext() const
{
    // Also false after an error, so a loop on hasNext stops at the first mismatch instead of
    // spinning on an index that never advances.
    return m_nextIndex >= 0 && m_nextIndex < m_args->count() && !hasError();
}

template<typename T>
T ArgReader::read(bool (ArgList::*getter)(qint64, T *) const, const char *typeText,
                  T defaultValue)
{
    if (hasError())
        return defaultValue;
    T value = defaultValue;
    // The index moves only after a match; on failure it stays on the entry that did not match, and
    // the text names it: reading qint32 from an Int16 entry at index 2 gives "Cannot read qint32
    // by index 2".
    if (!(m_args->*getter)(m_nextIndex, &value)) {
        m_errorText = QStringLiteral("Cannot read %1 by index %2")
                              .arg(QLatin1String(typeText))
                              .arg(m_nextIndex);
        return defaultValue;
    }
    ++m_nextIndex;
    return value;
}

bool ArgReader::readBool()
{
    return read<bool>(&ArgList::getBool, "bool", false);
}

QByteArray ArgReader::readByteArray()
{
    return read<QByteArray>(&ArgList::getByteArray, "QByteArray", {});
}

qint16 ArgReader::readInt16()
{
    return read<qint16>(&ArgList::getInt16, "qint16", 0);
}

QList<qint16> ArgReader::readInt16Vector()
{
    return read<QList<qint16>>(&ArgList::getInt16Vector, "QVector<qint16>", {});
}

qint32 ArgReader::readInt32()
{
    return read<qint32>(&ArgList::getInt32, "qint32", 0);
}

qint64 ArgReader::readInt64()
{
    return read<qint64>(&ArgList::getInt64, "qint64", 0);
}

QList<qint64> ArgReader::readInt64Vector()
{
    return read<QList<qint64>>(&ArgList::getInt64Vector, "QVector<qint64>", {});
}

qint8 ArgReader::readInt8()
{
    return read<qint8>(&ArgList::getInt8, "qint8", 0);
}

QSize ArgReader::readSize()
{
    return read<QSize>(&ArgList::getSize, "QSize", QSize());
}

QString ArgReader::readString()
{
    return read<QString>(&ArgList::getString, "QString", {});
}

quint16 ArgReader::readUInt16()
{
    return read<quint16>(&ArgList::getUInt16, "quint16", 0);
}

quint32 ArgReader::readUInt32()
{
    return read<quint32>(&ArgList::getUInt32, "quint32", 0);
}

QString ArgReader::toString() const
{
    return toStringExcerpt(TextExcerpt::unlimited);
}

// Both lists go into one excerpt, so a cut text never holds either whole.
QString ArgReader::toStringExcerpt(qsizetype maxLength) const
{
    TextExcerpt text(maxLength);
    text.append(QLatin1String("ArgReader[m_args="));
    arg_list_text_form::writeList(text, m_args->data().constData(), m_args->data().size());
    text.append(QLatin1String(", m_ownedArgs="));
    if (m_ownsArgs)
        arg_list_text_form::writeList(text, m_ownedArgs.data().constData(), m_ownedArgs.data().size());
    else
        text.append(QLatin1String("nullptr"));
    text.append(QLatin1String(", m_nextIndex="));
    text.append(QString::number(m_nextIndex));
    text.append(QLatin1String(", m_errorText="));
    text.append(m_errorText);
    text.append(QLatin1Char(']'));
    return text.toString();
}
