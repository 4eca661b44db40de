#pragma once

// When a search follows aliases, numbered as RFC 4511 sends it.
enum class LdapDerefAliases {
    NeverDerefAliases = 0,
    DerefInSearching = 1,
    DerefFindingBaseObj = 2,
    DerefAlways = 3,
};
