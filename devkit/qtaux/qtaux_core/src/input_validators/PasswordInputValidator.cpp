/*
 * Validates passwords of 1 to 128 UTF-16 units. With the strength check on, a text of valid length
 * must also be all printable ASCII without spaces. The valid result then carries a localised
 * strength label with the PasswordStrength's display text and colour. Its texts exist only in
 * English, Russian and Turkish, so other languages get English.
 */
#include "input_validators/PasswordInputValidator.h"

#include "input_validators/LocalizedText.h"
#include "input_validators/PasswordStrength.h"

#include <algorithm>

namespace {

const LanguageTable &passwordRequirementsTexts()
{
    static const LanguageTable texts = {
            {Language::English,
             "Password must be from %1 to %2 characters long. It should be mix of upper and "
             "lower case Latin letters, numbers and special characters."},
            {Language::Russian,
             "Пароль должен быть длиной от %1 до %2 символов. Он должен состоять из заглавных и "
             "строчных латинских букв, цифр и специальных символов."},
            {Language::Turkish,
             "Şifre %1 ile %2 karakter uzunluğunda olmalıdır. Büyük ve küçük Latin harfleri, "
             "rakamlar ve özel karakterlerin karışımını içermelidir."},
    };
    return texts;
}

const LanguageTable &passwordBadCharacterTexts()
{
    static const LanguageTable texts = {
            {Language::English, "Use Latin letters, numbers and special characters"},
            {Language::Russian, "Используйте латинские буквы, цифры и специальные символы"},
            {Language::Turkish, "Latin harfleri, rakamlar ve özel karakterler kullanın"},
    };
    return texts;
}

const LanguageTable &strengthLabels()
{
    static const LanguageTable texts = {
            {Language::English, "Strength"},
            {Language::Russian, "Надежность"},
            {Language::Turkish, "Dayanıklılık"},
    };
    return texts;
}

} // namespace

// The bounds 1 and 128 are fixed here; the base class checks them.
PasswordInputValidator::PasswordInputValidator(bool isStrengthCheckEnabled, QObject *parent)
    : AbstractInputValidator(1, 128, parent)
    , m_isStrengthCheckEnabled(isStrengthCheckEnabled)
{
}

InputValidationResult PasswordInputValidator::validate(const QString &text) const
{
    const InputValidationResult lengthResult = AbstractInputValidator::validate(text);
    // With the check off, only length counts, so spaces or non-ASCII characters pass.
    if (!m_isStrengthCheckEnabled || !lengthResult.isValid())
        return lengthResult;
    // A single code unit outside 33..126, such as a space or 'é', rejects the whole password
    // before its strength is rated.
    if (!std::all_of(text.begin(), text.end(), isPrintableAscii))
        return {false, text, localizedText(passwordBadCharacterTexts()),
                InputValidationResult::errorColour()};
    const PasswordStrength strength = PasswordStrength::fromPassword(text);
    // In English this reads "Strength: " followed by the strength's display text, shown in the
    // strength's colour instead of the error colour.
    return {true, text, localizedText(strengthLabels()) + QStringLiteral(": ") + strength.displayText(),
            strength.colour()};
}

QString PasswordInputValidator::requirementsText() const
{
    // Replaces the base requirement text with the password one, filled with the same bounds, e.g.
    // 1 and 128.
    return localizedText(passwordRequirementsTexts()).arg(minLength()).arg(maxLength());
}
