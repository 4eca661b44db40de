#pragma once

#include <QtGlobal>

namespace markdown_engine_impl {

// A placeholder is one unit above the Unicode range, so it never meets a
// typed character: its kind in the low two bits, a payload above them (the
// table index of a code or link span, the escaped character of an escape).
// To the scanners it is one character that is neither white space nor a
// marker, as a placeholder word of letters would be.
class Placeholder
{
public:
    enum Kind : quint32 {
        EscapedBacktick = 0,
        CodeSpan = 1,
        Escape = 2,
        LinkSpan = 3,
    };

    static constexpr char32_t kFirst = 0x110000;
    // Enough for one span per two characters of the largest QString.
    static constexpr quint32 kMaxPayload = (0xFFFFFFFFu - kFirst) >> 2;

    static constexpr char32_t make(Kind kind, quint32 payload)
    {
        return kFirst + (payload << 2 | kind);
    }
    static constexpr bool isPlaceholder(char32_t unit) { return unit >= kFirst; }
    static constexpr Kind kind(char32_t unit) { return Kind((unit - kFirst) & 3u); }
    static constexpr quint32 payload(char32_t unit) { return (unit - kFirst) >> 2; }
};

} // namespace markdown_engine_impl
