#pragma once

#include <QByteArray>

// One checked frame of a byte stream: the signature "XPDEVDF:", the payload
// length and checksum (int32, little-endian) and the payload.
class DataFrame
{
public:
    static constexpr int headerSize = 16;
    // The frame limit both the client protocol and the control channel use.
    static constexpr int defaultMaxDataLength = 8 * 1024 * 1024;

    DataFrame() = default; // the null frame: no complete frame was there
    explicit DataFrame(const QByteArray &payload);

    bool isNull() const { return m_isNull; }
    QByteArray data() const { return m_data; }

    QByteArray toByteArray() const;

    // Takes at most one good frame from the front of *buffer, dropping junk
    // before a signature, headers with impossible lengths and frames with a
    // wrong checksum (each with a critical log line). A null result most often
    // just means more bytes are needed; the buffer keeps what it has then,
    // except that a buffer without a signature keeps only its last 7 bytes
    // (they may begin one). Junk is looked at once, never again. A stream
    // from a peer is better read through a DataFrameReader, which bounds the
    // log lines and counts the refused frames.
    static DataFrame readFrom(QByteArray *buffer, int maxDataLength);

    static const QByteArray &signature();
    static qint32 checksum(const QByteArray &payload);

private:
    bool m_isNull = true;
    QByteArray m_data;
};
