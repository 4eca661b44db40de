/*
 * Stores the four parts of a verdict exactly as given, with no checks, for the accessors to
 * return.
 */
#include "input_validators/InputValidationResult.h"

InputValidationResult::InputValidationResult(bool isValid, const QString &input,
                                             const QString &message, const QString &colour)
    : m_isValid(isValid)
    , m_input(input)
    , m_message(message)
    , m_colour(colour)
{
}
