/*
 * Keeps the process-wide language in an atomic int that any thread may read or set. Lookups fall
 * back to the table's English entry.
 */
#include "input_validators/LocalizedText.h"

#include <atomic>

namespace {

std::atomic<int> g_currentLanguage{Language::English};

} // namespace

int currentLanguage()
{
    return g_currentLanguage.load();
}

void setCurrentLanguage(int language)
{
    g_currentLanguage.store(language);
}

QString localizedText(const LanguageTable &table)
{
    const QString current = table.value(currentLanguage());
    if (!current.isEmpty())
        return current;
    return table.value(Language::English);
}
