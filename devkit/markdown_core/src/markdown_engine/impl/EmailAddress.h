#pragma once

#include <QStringView>

namespace markdown_engine_impl {

// Whether an autolink's text is an e-mail address: the whole text matches
// \b[\w._%+-]+@[\w.-]+\.[\w]{1,16}\b as QRegExp matches it exactly (word
// characters are letters, digits, marks and "_"). The last domain part has 1
// to 16 word characters.
bool isEmailAddress(QStringView text);

} // namespace markdown_engine_impl
