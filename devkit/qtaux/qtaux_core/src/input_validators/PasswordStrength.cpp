/*
 * Grades passwords and describes each grade. entropyBits collapses runs of equal neighbours, then
 * multiplies the length by log2 of the summed sizes of the ASCII classes found. fromPassword turns
 * those bits into a grade in steps of 15 bits. name, displayText and colour read one table indexed
 * by the grade's number, and a number outside Unacceptable..VeryStrong gets a fallback rather than
 * a table read.
 */
#include "input_validators/PasswordStrength.h"

#include "input_validators/LocalizedText.h"

#include <QDebug>

#include <array>
#include <cmath>

namespace {

struct StrengthDescription
{
    const char *name;
    LanguageTable displayTexts;
    const char *colour;
};

// Indexed by the enum number, so the rows must stay in the order of PasswordStrength::Value. The
// name is the fixed Latin-1 key, and the display texts are per language.
const std::array<StrengthDescription, 6> &descriptions()
{
    static const std::array<StrengthDescription, 6> table = {{
            {"Unacceptable",
             {{Language::English, "Unacceptable"},
              {Language::Russian, "Неприемлемый"},
              {Language::Turkish, "Kabul edilemez"}},
             "#ff0000"},
            {"VeryWeak",
             {{Language::English, "Very weak"},
              {Language::Russian, "Очень слабый"},
              {Language::Turkish, "Çok zayıf"}},
             "#ff8000"},
            {"Weak",
             {{Language::English, "Weak"}, {Language::Russian, "Слабый"}, {Language::Turkish, "Zayıf"}},
             "#ffb000"},
            {"Reasonable",
             {{Language::English, "Reasonable"},
              {Language::Russian, "Средний"},
              {Language::Turkish, "Makul"}},
             "#d8d800"},
            {"Strong",
             {{Language::English, "Strong"},
              {Language::Russian, "Сильный"},
              {Language::Turkish, "Güçlü"}},
             "#a8f000"},
            {"VeryStrong",
             {{Language::English, "Very strong"},
              {Language::Russian, "Очень сильный"},
              {Language::Turkish, "Çok güçlü"}},
             "#00e000"},
    }};
    return table;
}

bool isKnownStrength(int value)
{
    return value >= PasswordStrength::Unacceptable && value <= PasswordStrength::VeryStrong;
}

// Each class counts once however often it occurs: digits 10, upper 26, lower 26, and any other
// printable ASCII from 33 to 126 adds 32, so the pool is at most 94. The space and non-ASCII units
// add nothing.
int poolSize(const QString &text)
{
    bool hasDigit = false;
    bool hasUpper = false;
    bool hasLower = false;
    bool hasSpecial = false;
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        if (c >= '0' && c <= '9')
            hasDigit = true;
        else if (c >= 'A' && c <= 'Z')
            hasUpper = true;
        else if (c >= 'a' && c <= 'z')
            hasLower = true;
        else if (c >= 33 && c <= 126)
            hasSpecial = true;
    }
    return (hasDigit ? 10 : 0) + (hasUpper ? 26 : 0) + (hasLower ? 26 : 0)
            + (hasSpecial ? 32 : 0);
}

// Drops a unit equal to the one before it, so "aaab" gives "ab" while "abab" stays whole.
QString withoutRepeatedNeighbours(const QString &text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar unit : text) {
        if (collapsed.isEmpty() || collapsed.back() != unit)
            collapsed.append(unit);
    }
    return collapsed;
}

} // namespace

PasswordStrength PasswordStrength::fromInt(int value)
{
    if (isKnownStrength(value))
        return PasswordStrength(value);
    // A number outside the table is logged and becomes Unacceptable.
    qCritical() << "Unexpected value:" << value;
    return PasswordStrength(Unacceptable);
}

double PasswordStrength::entropyBits(const QString &password)
{
    const QString collapsed = withoutRepeatedNeighbours(password);
    const int pool = poolSize(collapsed);
    // A text of only spaces or non-ASCII characters has an empty pool and scores 0 bits.
    if (collapsed.isEmpty() || pool == 0)
        return 0;
    // Equal in grade to ln(pool^n) / ln(2) for every allowed length, and finite
    // for longer texts too.
    return double(collapsed.size()) * std::log2(double(pool));
}

PasswordStrength PasswordStrength::fromPassword(const QString &password)
{
    // Example: "abc123" has a pool of 36 and six units, 6 × 5.17 ≈ 31 bits, and 31 / 15 gives 2,
    // Weak. "aaaa" collapses to one unit, 4.7 bits, grade 0, raised to VeryWeak.
    const int grade = int(entropyBits(password) / 15);
    return PasswordStrength(qBound(int(VeryWeak), grade, int(VeryStrong)));
}

QString PasswordStrength::name() const
{
    if (isKnownStrength(m_value))
        return QString::fromLatin1(descriptions()[size_t(m_value)].name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}

QString PasswordStrength::displayText() const
{
    if (isKnownStrength(m_value))
        return localizedText(descriptions()[size_t(m_value)].displayTexts);
    // Falls back to name(), which logs the unknown number and returns it as text.
    return name();
}

QString PasswordStrength::colour() const
{
    if (isKnownStrength(m_value))
        return QString::fromLatin1(descriptions()[size_t(m_value)].colour);
    // An unknown grade has no colour: the empty string.
    return QString();
}
