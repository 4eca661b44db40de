/*
 * Builds a pair that is not null from a name and a value.
 */
#include "HttpNameValuePair.h"

HttpNameValuePair::HttpNameValuePair(const QString &name, const QString &value)
    : m_isNull(false)
    , m_name(name)
    , m_value(value)
{
}
