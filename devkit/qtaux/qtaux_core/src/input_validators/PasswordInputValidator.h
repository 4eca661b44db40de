#pragma once

#include "input_validators/AbstractInputValidator.h"

// 1 to 128 printable ASCII characters without the space; with the strength
// check the message tells the grade in its colour. The grade never makes a
// password invalid.
class PasswordInputValidator : public AbstractInputValidator
{
public:
    PasswordInputValidator(bool isStrengthCheckEnabled, QObject *parent);

    InputValidationResult validate(const QString &text) const override;
    QString requirementsText() const override;

private:
    bool m_isStrengthCheckEnabled;
};
