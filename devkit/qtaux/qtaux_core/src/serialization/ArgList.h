#pragma once

#include "prime/TextExcerpt.h"
#include "serialization/ArgType.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The binary value container of every message body and stored blob: typed
// entries back to back, each a one-byte type code and a little-endian payload,
// with no header. The entry index gives the getters direct access; it is never
// written out.
class ArgList
{
public:
    // Nested lists deeper than this never parse: a peer must not be able to
    // make the parser recurse without end.
    static constexpr int maxNestingDepth = 64;

    ArgList() = default;

    qint64 count() const { return m_entryOffsets.size(); }
    QByteArray toByteArray() const { return m_data; }
    const QByteArray &data() const { return m_data; }

    // On success replaces *out; on failure leaves it as it was.
    static bool fromByteArray(const QByteArray &bytes, ArgList *out);
    // UTF-8 bytes as text, keeping an initial byte-order mark (which
    // QString::fromUtf8 would drop): strings round-trip unchanged.
    static QString textFromUtf8(const char *utf8, qsizetype size);

    // The whole text form; its size grows with the list (a few characters a
    // byte at most), time and memory in proportion.
    QString toString() const;
    // The head of the text form, at most maxLength characters, followed by
    // "… (N characters in all)" when cut: for log lines about what a peer
    // sent. Only the kept part is held in memory.
    QString toStringExcerpt(qsizetype maxLength = TextExcerpt::defaultMaxLength) const;
    // The same excerpt for a list that may hold a secret: texts, byte arrays,
    // text lists and nested lists show only their type and size, as
    // "String[hidden, length N]", "ByteArray[hidden, size N]",
    // "StringList[hidden, count N]" and "ArgList[hidden, size N]".
    QString toStringExcerptHidingContent(qsizetype maxLength
                                         = TextExcerpt::defaultMaxLength) const;
    // The text of one entry as toString shows it, for log lines that show
    // some entries otherwise; an empty string for an index out of range.
    QString entryToString(qint64 index) const;

    bool removeAt(qint64 index);
    bool removeLast();

    void appendBool(bool value);
    void appendInt8(qint8 value);
    void appendInt16(qint16 value);
    void appendUInt16(quint16 value);
    void appendInt32(qint32 value);
    void appendUInt32(quint32 value);
    void appendInt64(qint64 value);
    void appendDouble(double value);
    void appendInt16Vector(const QList<qint16> &value);
    void appendInt64Vector(const QList<qint64> &value);
    void appendArgList(const ArgList &value);
    void appendByteArray(const QByteArray &value);
    void appendString(const QString &value);
    void appendStringList(const QStringList &value);
    void appendSize(const QSize &value);
    // Every entry of other, in order, after this list's: the lists are
    // joined, not nested. Costs a copy of other's bytes and no new parse.
    void appendEntriesOf(const ArgList &other);

    // Each getter succeeds only for an index in range whose entry has exactly
    // the getter's type code; on failure the output is left unchanged.
    bool getBool(qint64 index, bool *out) const;
    bool getInt8(qint64 index, qint8 *out) const;
    bool getInt16(qint64 index, qint16 *out) const;
    bool getUInt16(qint64 index, quint16 *out) const;
    bool getInt32(qint64 index, qint32 *out) const;
    bool getUInt32(qint64 index, quint32 *out) const;
    bool getInt64(qint64 index, qint64 *out) const;
    bool getDouble(qint64 index, double *out) const;
    bool getInt16Vector(qint64 index, QList<qint16> *out) const;
    bool getInt32Vector(qint64 index, QList<qint32> *out) const;
    bool getUInt32Vector(qint64 index, QList<quint32> *out) const;
    bool getInt64Vector(qint64 index, QList<qint64> *out) const;
    bool getUInt64Vector(qint64 index, QList<quint64> *out) const;
    bool getFloatVector(qint64 index, QList<float> *out) const;
    bool getDoubleVector(qint64 index, QList<double> *out) const;
    bool getArgList(qint64 index, ArgList *out) const;
    bool getByteArray(qint64 index, QByteArray *out) const;
    // Texts read back exactly as appended: a leading U+FEFF stays a character.
    bool getString(qint64 index, QString *out) const;
    bool getStringList(qint64 index, QStringList *out) const;
    bool getSize(qint64 index, QSize *out) const;

private:
    void beginEntry(ArgType::Value type);
    template<typename T>
    void appendScalar(ArgType::Value type, T value);
    template<typename T>
    void appendVector(ArgType::Value type, const QList<T> &values);
    void appendSizedBytes(ArgType::Value type, const QByteArray &bytes);

    const char *payloadOf(qint64 index, ArgType::Value type) const;
    template<typename T>
    bool getScalar(qint64 index, ArgType::Value type, T *out) const;
    template<typename T>
    bool getVector(qint64 index, ArgType::Value type, QList<T> *out) const;
    bool getByteArrayOfType(qint64 index, ArgType::Value type, QByteArray *out) const;

    QList<qint64> m_entryOffsets;
    QByteArray m_data;
};
