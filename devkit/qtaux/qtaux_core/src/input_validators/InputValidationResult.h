#pragma once

#include <QString>

// The verdict on one text: whether it may be stored, the (possibly
// normalised) text, and a message with the HTML colour to show it in.
class InputValidationResult
{
public:
    InputValidationResult(bool isValid, const QString &input, const QString &message,
                          const QString &colour);

    bool isValid() const { return m_isValid; }
    const QString &input() const { return m_input; }
    const QString &message() const { return m_message; }
    const QString &colour() const { return m_colour; }

    static QString errorColour() { return QStringLiteral("#ff0000"); }

private:
    bool m_isValid;
    QString m_input;
    QString m_message;
    QString m_colour;
};
