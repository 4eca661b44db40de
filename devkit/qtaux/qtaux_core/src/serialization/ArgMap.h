#pragma once

#include "serialization/ArgList.h"

#include <QMap>

// The extensible blob of the records: 16-bit keys with one typed value each,
// written as an ArgList of (Int16 key, ByteArray of a one-entry ArgList)
// pairs in ascending key order. A missing or mistyped key reads as the
// caller's default, so old blobs stay readable when keys are added.
class ArgMap
{
public:
    ArgMap() = default;

    // On success replaces *out; a malformed blob gives false and leaves it.
    static bool fromByteArray(const QByteArray &bytes, ArgMap *out);
    QByteArray toByteArray() const;

    void insertBool(qint16 key, bool value);
    bool getBool(qint16 key, bool *out) const;
    bool boolValue(qint16 key, bool defaultValue) const;

    void insertInt8(qint16 key, qint8 value);
    bool getInt8(qint16 key, qint8 *out) const;
    qint8 int8Value(qint16 key, qint8 defaultValue) const;

    void insertInt32(qint16 key, qint32 value);
    bool getInt32(qint16 key, qint32 *out) const;
    qint32 int32Value(qint16 key, qint32 defaultValue) const;

    void insertInt64(qint16 key, qint64 value);
    bool getInt64(qint16 key, qint64 *out) const;
    qint64 int64Value(qint16 key, qint64 defaultValue) const;

    void insertInt64Vector(qint16 key, const QList<qint64> &value);
    bool getInt64Vector(qint16 key, QList<qint64> *out) const;
    QList<qint64> int64VectorValue(qint16 key, const QList<qint64> &defaultValue) const;

    void insertByteArray(qint16 key, const QByteArray &value);
    bool getByteArray(qint16 key, QByteArray *out) const;
    QByteArray byteArrayValue(qint16 key, const QByteArray &defaultValue) const;

    void insertString(qint16 key, const QString &value);
    bool getString(qint16 key, QString *out) const;
    QString stringValue(qint16 key, const QString &defaultValue) const;

    void insertStringList(qint16 key, const QStringList &value);
    bool getStringList(qint16 key, QStringList *out) const;
    QStringList stringListValue(qint16 key, const QStringList &defaultValue) const;

private:
    template<typename T>
    using Getter = bool (ArgList::*)(qint64, T *) const;

    template<typename T, typename Arg>
    void insert(qint16 key, const T &value, void (ArgList::*append)(Arg));
    template<typename T>
    bool get(qint16 key, T *out, Getter<T> getter) const;
    template<typename T>
    T valueOr(qint16 key, const T &defaultValue, Getter<T> getter) const;

    QMap<qint16, ArgList> m_values;
};
