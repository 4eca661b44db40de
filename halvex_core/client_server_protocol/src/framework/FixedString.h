#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace client_server_protocol {

// A string literal usable as a template argument, so that a field is named
// where it is declared.
template<std::size_t Size>
struct FixedString
{
    constexpr FixedString(const char (&text)[Size])
    {
        for (std::size_t i = 0; i < Size; ++i)
            chars[i] = text[i];
    }

    constexpr std::string_view view() const { return std::string_view(chars, Size - 1); }
    QString toQString() const { return QString::fromLatin1(chars, qsizetype(Size - 1)); }

    char chars[Size] = {};
};

} // namespace client_server_protocol
