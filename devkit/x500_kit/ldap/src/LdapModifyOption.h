#pragma once

#include "LdapAttribute.h"

// One change of a modify request. operation is the RFC 4511 change number,
// sent unchanged: 0 add, 1 delete, 2 replace.
struct LdapModifyOption
{
    int operation = 0;
    LdapAttribute attribute;
};
