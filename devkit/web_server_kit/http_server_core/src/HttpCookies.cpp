/*
 * Scans in list order and returns a copy of the first cookie whose name matches exactly.
 */
#include "HttpCookies.h"

HttpCookie HttpCookies::cookie(const QString &name) const
{
    for (const HttpCookie &cookie : *this) {
        if (cookie.name() == name)
            return cookie;
    }
    return {};
}
