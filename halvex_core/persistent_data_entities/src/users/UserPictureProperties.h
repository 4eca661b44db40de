#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// Keeps the place for picture properties in the records, the blob and the
// protocol; it holds nothing yet.
class UserPictureProperties
{
public:
    // Ignores its argument.
    static UserPictureProperties fromByteArray(const QByteArray &bytes);
    // Always empty.
    QByteArray toByteArray() const { return QByteArray(); }
    QString toString() const { return QStringLiteral("UserPictureProperties[]"); }
};

} // namespace persistent_data_entities
