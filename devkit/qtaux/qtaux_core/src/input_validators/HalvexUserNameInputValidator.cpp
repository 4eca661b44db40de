/*
 * Adds a uniqueness check after the base user-name rules. The lookup is consulted only for texts
 * those rules accept. A taken name gives an English-only error message that quotes the text.
 */
#include "input_validators/HalvexUserNameInputValidator.h"

#include "input_validators/UserNameLookup.h"

HalvexUserNameInputValidator::HalvexUserNameInputValidator(const UserNameLookup *userNameLookup,
                                                           QObject *parent)
    : UserNameInputValidator(parent)
    , m_userNameLookup(userNameLookup)
{
}

InputValidationResult HalvexUserNameInputValidator::validate(const QString &text) const
{
    const InputValidationResult result = UserNameInputValidator::validate(text);
    if (!result.isValid() || !m_userNameLookup->isUserNameTaken(text))
        return result;
    return {false, text, QStringLiteral("The \"") + text + QStringLiteral("\" username is already taken"),
            InputValidationResult::errorColour()};
}
