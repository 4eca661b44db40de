#pragma once

#include <QStringList>

namespace persistent_data_entities {

// A text list in text forms: "{" + entries joined by ", " + "}".
inline QString stringListText(const QStringList &values)
{
    return QLatin1Char('{') + values.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace persistent_data_entities
