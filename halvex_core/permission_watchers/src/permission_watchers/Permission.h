#pragma once

#include "enumerations/PermissionState.h"

#include <QString>

namespace permission_watchers {

// The answer to whether a user may perform an action now: granted, or denied
// with the reason that the requester is told (empty when only a permission
// value decided). Grants made by the watchers carry no text.
class Permission
{
public:
    Permission(bool isGranted, const QString &text)
        : m_isGranted(isGranted)
        , m_text(text)
    {
    }

    static Permission granted() { return Permission(true, {}); }
    static Permission denied(const QString &text = {}) { return Permission(false, text); }
    // Granted exactly when the effective state is Granted; a denial carries no text.
    static Permission fromState(persistent_data_entities::PermissionState state)
    {
        return Permission(state == persistent_data_entities::PermissionState::Granted, {});
    }

    bool isGranted() const { return m_isGranted; }
    const QString &text() const { return m_text; }

    // A null and an empty text are equal; texts compare case-sensitively.
    bool operator==(const Permission &other) const
    {
        return m_isGranted == other.m_isGranted && m_text == other.m_text;
    }

    // "Permission granted." or "Permission denied: <text>." with no second
    // full stop after a text that ends with one; a grant never shows its text.
    QString toString() const;

private:
    bool m_isGranted;
    QString m_text;
};

} // namespace permission_watchers
