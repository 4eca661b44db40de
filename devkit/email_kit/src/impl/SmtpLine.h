#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace email_kit_impl {

// One reply line of an SMTP server, "250-AUTH PLAIN LOGIN" read as: not the
// last line of its reply, code 250, firstWord "AUTH", rest "PLAIN LOGIN".
class SmtpLine
{
public:
    SmtpLine() = default;
    SmtpLine(bool isLast, int code, const QString &firstWord, const QString &rest);

    // A line without its line end. Codes outside 200..599, a separator other
    // than a space or '-', and a '-' line without text give an invalid value.
    static SmtpLine parse(const QByteArray &line);

    bool isValid() const { return m_isValid; }
    bool isLast() const { return m_isLast; }
    int code() const { return m_code; }
    const QString &firstWord() const { return m_firstWord; }
    const QString &rest() const { return m_rest; }

    bool operator==(const SmtpLine &other) const = default;

private:
    bool m_isValid = false;
    bool m_isLast = false;
    int m_code = 0;
    QString m_firstWord;
    QString m_rest;
};

} // namespace email_kit_impl

Q_DECLARE_METATYPE(email_kit_impl::SmtpLine)
