#pragma once

#include "serialization/ArgList.h"

// Reads the entries of an ArgList in order. The first read that does not
// match leaves a sticky error text and every later read returns its default,
// so a caller reads everything it expects and checks hasError once.
class ArgReader
{
public:
    // Reads the caller's list, which must outlive the reader.
    explicit ArgReader(const ArgList &args);
    ArgReader(ArgList &&) = delete;
    // Parses the bytes into a list of its own; bytes that do not parse leave
    // the reader in the error state.
    explicit ArgReader(const QByteArray &bytes);
    ArgReader(const ArgReader &) = delete;
    ArgReader &operator=(const ArgReader &) = delete;

    bool hasError() const { return !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    bool hasNext() const;

    bool readBool();
    QByteArray readByteArray();
    qint16 readInt16();
    QList<qint16> readInt16Vector();
    qint32 readInt32();
    qint64 readInt64();
    QList<qint64> readInt64Vector();
    qint8 readInt8();
    QSize readSize();
    QString readString();
    quint16 readUInt16();
    quint32 readUInt32();

    // "ArgReader[m_args=<list>, m_ownedArgs=<list or nullptr>, m_nextIndex=<n>,
    // m_errorText=<text>]", whole.
    QString toString() const;
    // The head of the same text, at most maxLength characters, followed by
    // "… (N characters in all)" when cut: for log lines about what a peer
    // sent. Only the kept part is held in memory.
    QString toStringExcerpt(qsizetype maxLength = TextExcerpt::defaultMaxLength) const;

private:
    template<typename T>
    T read(bool (ArgList::*getter)(qint64, T *) const, const char *typeText, T defaultValue);

    ArgList m_ownedArgs; // the parsed bytes, when built from bytes
    bool m_ownsArgs = false;
    const ArgList *m_args = nullptr;
    int m_nextIndex = 0;
    QString m_errorText;
};
