#pragma once

#include <QString>

// The HTML fragment of a Markdown message text. With option 1 text runs are
// HTML-escaped; with any other option they are written as they are (for a
// caller that reduces the HTML to plain text afterwards). Code and attribute
// values are always escaped. Never fails; "" gives "". Keeps no state, so it
// may run on several threads at once.
QString markdownToHtml(const QString &text, int option);
