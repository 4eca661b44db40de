#pragma once

#include <QString>
#include <QtGlobal>

namespace http_server_core_impl {

// What a request's Range header selects of a body of a known size. One range
// is honoured: "bytes=A-B" (B clamped to the last byte), "bytes=A-" and the
// suffix "bytes=-N" (the last N bytes, the whole body when N exceeds it). A
// range starting at or past the end, and any range of an empty body, cannot
// be satisfied. A list of ranges, or a value that does not parse, selects
// the whole body, as if the header were absent: the answer stays a plain 200.
class ByteRange
{
public:
    enum class Selection {
        WholeBody,
        Part,
        Unsatisfiable,
    };

    static ByteRange select(const QString &rangeHeader, qint64 bodySize);

    Selection selection() const { return m_selection; }
    // The bytes to send: the whole body, the part, or none.
    qint64 first() const { return m_first; }
    qint64 length() const { return m_length; }
    // The Content-Range value: "bytes A-B/size" for a part, "bytes */size"
    // when unsatisfiable; empty for the whole body.
    QString contentRange() const;

private:
    ByteRange(Selection selection, qint64 first, qint64 length, qint64 bodySize);

    Selection m_selection;
    qint64 m_first;
    qint64 m_length;
    qint64 m_bodySize;
};

} // namespace http_server_core_impl
