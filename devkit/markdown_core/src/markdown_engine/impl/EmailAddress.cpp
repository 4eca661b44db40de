#include "markdown_engine/impl/EmailAddress.h"

#include <algorithm>

namespace markdown_engine_impl {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

bool isLocalPartCharacter(QChar c)
{
    return isWordCharacter(c) || c == u'.' || c == u'%' || c == u'+' || c == u'-';
}

bool isDomainCharacter(QChar c)
{
    return isWordCharacter(c) || c == u'.' || c == u'-';
}

} // namespace

bool isEmailAddress(QStringView text)
{
    // The local part cannot hold "@", so it ends at the first one, and its
    // first character is a word character for the leading \b to hold.
    const qsizetype at = text.indexOf(u'@');
    if (at < 1 || !isWordCharacter(text[0]))
        return false;
    const QStringView localPart = text.first(at);
    const QStringView domain = text.sliced(at + 1);
    if (!std::all_of(localPart.begin(), localPart.end(), isLocalPartCharacter)
        || !std::all_of(domain.begin(), domain.end(), isDomainCharacter)) {
        return false;
    }
    // The last part is the whole trailing run of word characters, since the
    // character before it must be the dot; something must precede the dot.
    qsizetype lastPart = domain.size();
    while (lastPart > 0 && isWordCharacter(domain[lastPart - 1]))
        --lastPart;
    const qsizetype lastLength = domain.size() - lastPart;
    return lastLength >= 1 && lastLength <= 16 && lastPart >= 2 && domain[lastPart - 1] == u'.';
}

} // namespace markdown_engine_impl
