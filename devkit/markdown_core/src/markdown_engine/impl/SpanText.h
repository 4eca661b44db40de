#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace markdown_engine_impl {

// Inline text while the span parser works on it: one unit per UTF-16 code
// unit of the message (surrogates stay separate units, as the message's
// QString holds them), plus placeholder units above U+10FFFF that stand for
// hidden constructs. No typed character can be taken for a placeholder.
using SpanText = std::u32string;
using SpanTextView = std::u32string_view;

SpanText toSpanText(QStringView text);
// Text without placeholders back to UTF-16.
QString toQString(SpanTextView text);

// White space as QChar::isSpace (and QRegExp's \s) defines it; placeholders
// are not white space.
bool isSpaceUnit(char32_t unit);
// Without white space at both ends.
SpanTextView trimmed(SpanTextView text);

} // namespace markdown_engine_impl
