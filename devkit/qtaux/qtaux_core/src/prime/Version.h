#pragma once

#include <QString>

// A four-part program version: major.minor.patch.build.
class Version
{
public:
    Version() = default; // the null value, 0.0.0.0
    Version(int major, int minor, int patch, int build);

    // One to four dot-separated decimal numbers, missing ones 0; anything
    // else is logged and gives the null value.
    static Version fromString(const QString &text);

    bool isNull() const { return m_isNull; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int patch() const { return m_patch; }
    int build() const { return m_build; }

    QString toString() const; // 1.2.3.40
    QString toShortString() const; // 1.2.3

    friend bool operator==(const Version &, const Version &) = default;

private:
    bool m_isNull = true;
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    int m_build = 0;
};
