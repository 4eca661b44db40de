/*
 * Declares the text markup kinds as a qint8 enumeration built from a name and number list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// How a message's text is to be rendered.
#define HALVEX_TEXT_MARKUP_TYPE_VALUES(X)                                                          \
    X(TextPlain, 1)                                                                                \
    X(TextHtml, 2)                                                                                 \
    X(TextMarkdown, 3)                                                                             \
    X(TextCode, 4)                                                                                 \
    X(TextLatex, 5)

// Numbers run 1 to 5 without gaps; 0 names no markup, and TextPlain at 1 is the first.
class TextMarkupType : public Enumeration<TextMarkupType, qint8>
{
    // TextPlain is the value handed to the macro after the list; a new markup kind would take 6,
    // within the qint8 limit of 127.
    HALVEX_ENUMERATION(TextMarkupType, qint8, HALVEX_TEXT_MARKUP_TYPE_VALUES, TextPlain,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)
};

} // namespace persistent_data_entities
