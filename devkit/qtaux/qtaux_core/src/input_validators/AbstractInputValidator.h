#pragma once

#include "input_validators/InputValidationResult.h"

#include <QObject>

// Checks the length of a text in UTF-16 code units; subclasses add their rules.
class AbstractInputValidator : public QObject
{
public:
    AbstractInputValidator(int minLength, int maxLength, QObject *parent);

    virtual InputValidationResult validate(const QString &text) const;
    virtual QString requirementsText() const;

    int minLength() const { return m_minLength; }
    int maxLength() const { return m_maxLength; }

protected:
    // True when a UTF-16 code unit is printable ASCII other than the space.
    static bool isPrintableAscii(QChar unit);

private:
    int m_minLength;
    int m_maxLength;
};
