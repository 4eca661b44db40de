/*
 * Checks user names: the base validator's check runs first, then each character is tested with
 * isPrintableAscii. Accepted characters go lowercased into the result's input and rejected ones
 * are dropped, so the result carries a usable name even when it is invalid. The requirement and
 * error texts come from per-language tables.
 */
#include "input_validators/UserNameInputValidator.h"

#include "input_validators/LocalizedText.h"

namespace {

const LanguageTable &userNameRequirementsTexts()
{
    static const LanguageTable texts = {
            {Language::English, "Username must be unique, from %1 to %2 characters long and "
                                "contain ASCII printable characters only."},
            {Language::Russian, "Имя пользователя должно быть уникальным, длиной от %1 до %2 "
                                "символов и содержать только печатные символы ASCII."},
            {Language::Turkish, "Kullanıcı adı benzersiz olmalı, %1 ile %2 karakter "
                                "uzunluğunda ve yalnızca ASCII yazdırılabilir karakterler "
                                "içermelidir."},
    };
    return texts;
}

const LanguageTable &userNameBadCharacterTexts()
{
    static const LanguageTable texts = {
            {Language::English, "Use ASCII printable characters only"},
            {Language::Russian, "Используйте только печатные символы ASCII"},
            {Language::Turkish, "Sadece ASCII yazdırılabilir karakterler kullanın"},
    };
    return texts;
}

} // namespace

UserNameInputValidator::UserNameInputValidator(QObject *parent)
    : AbstractInputValidator(1, 128, parent)
{
}

InputValidationResult UserNameInputValidator::validate(const QString &text) const
{
    const InputValidationResult lengthResult = AbstractInputValidator::validate(text);
    // A failing base result is returned unchanged, without the character pass.
    if (!lengthResult.isValid())
        return lengthResult;
    // Example: "AbC" gives "abc", valid, with an empty message. One rejected character makes the
    // result invalid with the bad-character text, yet the rest is still returned.
    QString normalised;
    normalised.reserve(text.size());
    bool hasRejected = false;
    for (const QChar unit : text) {
        if (isPrintableAscii(unit))
            normalised.append(unit.toLower());
        else
            hasRejected = true;
    }
    const QString message = hasRejected ? localizedText(userNameBadCharacterTexts()) : QString();
    // The error colour is passed even for a valid result, whose message is empty.
    return {!hasRejected, normalised, message, InputValidationResult::errorColour()};
}

QString UserNameInputValidator::requirementsText() const
{
    // %1 and %2 take the base's minLength and maxLength.
    return localizedText(userNameRequirementsTexts()).arg(minLength()).arg(maxLength());
}
