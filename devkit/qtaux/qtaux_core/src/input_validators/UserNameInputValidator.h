#pragma once

#include "input_validators/AbstractInputValidator.h"

// 1 to 128 printable ASCII characters without the space; the result's input
// is the name in lower case with every rejected character dropped.
class UserNameInputValidator : public AbstractInputValidator
{
public:
    explicit UserNameInputValidator(QObject *parent);

    InputValidationResult validate(const QString &text) const override;
    QString requirementsText() const override;
};
