/*
 * Maps a SmtpClientError value to its name and its user text through one table indexed by the
 * value, with a fallback text for values outside the table.
 */
#include "SmtpClientError.h"

#include <QDebug>

#include <array>

namespace {

// Both fields point to string literals of static lifetime, so QString::fromLatin1 can read them at
// any time.
struct ErrorText
{
    const char *name;
    const char *description;
};

// Indexed by value.
constexpr std::array<ErrorText, 5> kErrorTexts = {{
    {"NoError", ""},
    {"ConnectionError", "Connection to SMTP server failed"},
    {"AuthError", "Authentication to SMTP server failed"},
    {"SmtpServerError", "SMTP server internal error occurred"},
    {"InconsistentStateError", "Inconsistent state error"},
}};

// The value is the index, so the table's row order must follow the enum; anything outside 0 to 4,
// such as -1 or 5, gives nullptr.
const ErrorText *find(int value)
{
    if (value < 0 || value >= int(kErrorTexts.size()))
        return nullptr;
    return &kErrorTexts[size_t(value)];
}

} // namespace

QString SmtpClientError::name() const
{
    if (const ErrorText *text = find(m_value))
        return QString::fromLatin1(text->name);
    qCritical() << "Unexpected SmtpClientError::m_value:" << m_value;
    return QStringLiteral("Unknown(%1)").arg(m_value);
}

QString SmtpClientError::description() const
{
    if (const ErrorText *text = find(m_value))
        return QString::fromLatin1(text->description);
    // Unlike name, an unlisted value is not logged here.
    return QStringLiteral("Unhandled case: %1").arg(m_value);
}
