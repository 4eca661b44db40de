#pragma once

#include <QHash>
#include <QString>

// The named character references HTML to plain text knows: the 252 of HTML
// 4.01 (Latin-1, symbol and special sets) and "apos", name (case-sensitive)
// to its one-character text. "lang" and "rang" give U+3008 and U+3009, the
// CJK angle brackets, not HTML 4.01's U+2329 and U+232A. Built before main
// runs and only read afterwards, so any thread may read it.
extern const QHash<QString, QString> htmlNamedEntities;
