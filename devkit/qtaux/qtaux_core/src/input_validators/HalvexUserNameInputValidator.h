#pragma once

#include "input_validators/UserNameInputValidator.h"

class UserNameLookup;

// The user-name rules, then uniqueness among the stored users.
class HalvexUserNameInputValidator : public UserNameInputValidator
{
public:
    // The lookup is not owned and must outlive the validator.
    HalvexUserNameInputValidator(const UserNameLookup *userNameLookup, QObject *parent);

    InputValidationResult validate(const QString &text) const override;

private:
    const UserNameLookup *m_userNameLookup;
};
