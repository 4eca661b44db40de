#pragma once

#include <QString>

// What the user-name uniqueness check needs of the user store: the engine's
// user lookup, which compares names exactly and case-sensitively and only reads.
class UserNameLookup
{
public:
    virtual ~UserNameLookup() = default;

    virtual bool isUserNameTaken(const QString &userName) const = 0;
};
