/*
 * Turns a Range header into one byte span of a body of known size. select parses the header and
 * picks a selection, and contentRange formats the matching Content-Range value from the stored
 * start, length and body size.
 */
#include "impl/ByteRange.h"

#include <algorithm>

namespace http_server_core_impl {

namespace {

// Digits only: a sign or a blank inside a position makes the range unparsable.
bool readPosition(QStringView text, qint64 *position)
{
    const auto isDigit = [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    bool ok = false;
    *position = text.toLongLong(&ok);
    // A run of digits can still overflow qint64; toLongLong then reports the failure through ok.
    return ok;
}

} // namespace

ByteRange::ByteRange(Selection selection, qint64 first, qint64 length, qint64 bodySize)
    : m_selection(selection)
    , m_first(first)
    , m_length(length)
    , m_bodySize(bodySize)
{
}

ByteRange ByteRange::select(const QString &rangeHeader, qint64 bodySize)
{
    const ByteRange whole(Selection::WholeBody, 0, bodySize, bodySize);
    const ByteRange unsatisfiable(Selection::Unsatisfiable, 0, 0, bodySize);
    const QString value = rangeHeader.trimmed();
    static const QLatin1String unit("bytes=");
    // A different unit, or an empty header, selects the whole body.
    if (!value.startsWith(unit, Qt::CaseInsensitive))
        return whole;
    const QStringView spec = QStringView(value).sliced(unit.size()).trimmed();
    const qsizetype dash = spec.indexOf(u'-');
    // With no dash, or with a comma listing several ranges, the whole body is selected.
    if (dash < 0 || spec.contains(u','))
        return whole;
    const QStringView firstText = spec.first(dash);
    const QStringView lastText = spec.sliced(dash + 1);

    if (firstText.isEmpty()) {
        qint64 suffixLength = 0;
        if (!readPosition(lastText, &suffixLength))
            return whole;
        // "bytes=-0" selects nothing, and no suffix fits an empty body.
        if (suffixLength == 0 || bodySize == 0)
            return unsatisfiable;
        // For example, "bytes=-500" on a 300-byte body gives length 300, starting at byte 0.
        const qint64 length = std::min(suffixLength, bodySize);
        return ByteRange(Selection::Part, bodySize - length, length, bodySize);
    }
    qint64 first = 0;
    qint64 last = 0;
    if (!readPosition(firstText, &first))
        return whole;
    if (lastText.isEmpty())
        last = bodySize - 1;
    else if (!readPosition(lastText, &last) || last < first)
        return whole;
    // This also catches every range on an empty body: "bytes=0-" gives first 0, which is not below
    // size 0.
    if (first >= bodySize)
        return unsatisfiable;
    // For example, "bytes=10-99" on a 50-byte body clamps last to 49, giving length 40.
    last = std::min(last, bodySize - 1);
    return ByteRange(Selection::Part, first, last - first + 1, bodySize);
}

QString ByteRange::contentRange() const
{
    const QString size = QString::number(m_bodySize);
    switch (m_selection) {
    case Selection::WholeBody:
        break;
    case Selection::Part:
        // That part prints as "bytes 10-49/50".
        return QStringLiteral("bytes %1-%2/%3").arg(m_first).arg(m_first + m_length - 1).arg(size);
    case Selection::Unsatisfiable:
        return QStringLiteral("bytes */") + size;
    }
    return {};
}

} // namespace http_server_core_impl
