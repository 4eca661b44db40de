#pragma once

#include <QString>

// The grade of a password by the entropy of its characters.
class PasswordStrength
{
public:
    enum Value { Unacceptable = 0, VeryWeak, Weak, Reasonable, Strong, VeryStrong };

    PasswordStrength() = default;

    static PasswordStrength fromInt(int value);
    // Never Unacceptable.
    static PasswordStrength fromPassword(const QString &password);
    // Bits of n characters drawn from the pools of the classes that occur, after
    // runs of equal neighbours are collapsed to one character.
    static double entropyBits(const QString &password);

    int toInt() const { return m_value; }
    QString name() const;
    QString displayText() const;
    QString colour() const;

    bool operator==(const PasswordStrength &other) const { return m_value == other.m_value; }

private:
    explicit PasswordStrength(int value)
        : m_value(value)
    {
    }

    int m_value = Unacceptable;
};
