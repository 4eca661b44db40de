#pragma once

#include <QMap>
#include <QString>

// User-facing texts by language number: 0 German, 1 English, 3 French,
// 6 Russian, 7 Turkish, 9 Chinese. English is the fallback.
using LanguageTable = QMap<int, QString>;

namespace Language {
constexpr int German = 0;
constexpr int English = 1;
constexpr int French = 3;
constexpr int Russian = 6;
constexpr int Turkish = 7;
constexpr int Chinese = 9;
} // namespace Language

// Process-wide; English from the start.
int currentLanguage();
void setCurrentLanguage(int language);

// The text for the current language, else the English one, else empty; an
// empty text counts as none.
QString localizedText(const LanguageTable &table);
