/*
 * Finds a name's first pair by a linear, case-sensitive scan, or returns the null pair.
 */
#include "HttpNameValuePairs.h"

HttpNameValuePair HttpNameValuePairs::find(const QString &name) const
{
    for (const HttpNameValuePair &pair : *this) {
        if (pair.name() == name)
            return pair;
    }
    return {};
}
