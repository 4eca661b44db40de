/*
 * Implements the length rule shared by the input validators. validate compares the QString size
 * with the inclusive bounds given at construction. On failure its message comes from one of three
 * per-language tables, filled with the bound through QString::arg.
 */
#include "input_validators/AbstractInputValidator.h"

#include "input_validators/LocalizedText.h"

namespace {

struct LengthTexts
{
    LanguageTable requirements;
    LanguageTable tooShort;
    LanguageTable tooLong;
};

// Built once on first use; C++11 makes function-local static initialisation thread-safe.
const LengthTexts &lengthTexts()
{
    static const LengthTexts texts = {
            {
                    {Language::German, "Das Feld muss zwischen %1 und %2 Zeichen lang sein."},
                    {Language::English, "The field must be from %1 to %2 characters long."},
                    {Language::French,
                     "Le champ doit contenir entre %1 et %2 \u200B\u200Bcaractères."},
                    {Language::Russian, "Поле должно иметь длину от %1 до %2 символов."},
                    {Language::Turkish, "Alan %1 ile %2 karakter uzunluğunda olmalıdır."},
                    {Language::Chinese, "该字段的长度必须为 %1 到 %2 个字符。"},
            },
            {
                    {Language::German, "Muss mindestens %1 Zeichen lang sein"},
                    {Language::English, "Must be min %1 character(s) long"},
                    {Language::French, "Doit comporter au moins %1 caractères"},
                    {Language::Russian, "Должно быть не менее %1 символов"},
                    {Language::Turkish, "En az %1 karakter uzunluğunda olmalıdır"},
                    {Language::Chinese, "长度必须至少为 %1 个字符"},
            },
            {
                    {Language::German, "Darf maximal %1 Zeichen lang sein"},
                    {Language::English, "Must be max %1 character(s) long"},
                    {Language::French, "Doit contenir au maximum %1 caractère(s)"},
                    {Language::Russian, "Должно быть не более %1 символов"},
                    {Language::Turkish, "En fazla %1 karakter uzunluğunda olmalıdır"},
                    {Language::Chinese, "长度不得超过 %1 个字符"},
            },
    };
    return texts;
}

} // namespace

AbstractInputValidator::AbstractInputValidator(int minLength, int maxLength, QObject *parent)
    : QObject(parent)
    , m_minLength(minLength)
    , m_maxLength(maxLength)
{
}

InputValidationResult AbstractInputValidator::validate(const QString &text) const
{
    // The error colour is passed even with a valid result that has no message.
    const QString colour = InputValidationResult::errorColour();
    // Bounds are inclusive: with 1 and 128, an empty text is too short, 128 units pass and 129 are
    // too long. A character outside the Basic Multilingual Plane counts as two units.
    if (text.size() < m_minLength)
        return {false, text, localizedText(lengthTexts().tooShort).arg(m_minLength), colour};
    if (text.size() > m_maxLength)
        return {false, text, localizedText(lengthTexts().tooLong).arg(m_maxLength), colour};
    return {true, text, QString(), colour};
}

QString AbstractInputValidator::requirementsText() const
{
    // The chained arg calls fill %1 and then %2, so 1 and 128 give "The field must be from 1 to
    // 128 characters long." in English.
    return localizedText(lengthTexts().requirements).arg(m_minLength).arg(m_maxLength);
}

bool AbstractInputValidator::isPrintableAscii(QChar unit)
{
    // 33 is '!' and 126 is '~', so the space (32), control characters and anything beyond ASCII
    // are rejected.
    return unit.unicode() >= 33 && unit.unicode() <= 126;
}
