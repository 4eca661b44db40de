#include "serialization/ArgReader.h"

ArgReader::ArgReader(const ArgList &args)
    : m_args(&args)
{
}

ArgReader::ArgReader(const QByteArray &bytes)
    : m_ownsArgs(true)
    , m_args(&m_ownedArgs)
{
    if (!ArgList::fromByteArray(bytes, &m_ownedArgs))
        m_errorText = QStringLiteral("Cannot create ArgList from QByteArray");
}

bool ArgReader::hasNext() const
{
    return m_nextIndex >= 0 && m_nextIndex < m_args->count() && !hasError();
}

template<typename T>
T ArgReader::read(bool (ArgList::*getter)(qint64, T *) const, const char *typeText,
                  T defaultValue)
{
    if (hasError())
        return defaultValue;
    T value = defaultValue;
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
    return QStringLiteral("ArgReader[m_args=") + m_args->toString()
           + QStringLiteral(", m_ownedArgs=")
           + (m_ownsArgs ? m_ownedArgs.toString() : QStringLiteral("nullptr"))
           + QStringLiteral(", m_nextIndex=") + QString::number(m_nextIndex)
           + QStringLiteral(", m_errorText=") + m_errorText + QLatin1Char(']');
}
