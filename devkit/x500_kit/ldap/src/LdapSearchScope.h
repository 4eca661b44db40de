#pragma once

// The scope of a search, numbered as RFC 4511 sends it.
enum class LdapSearchScope { BaseObject = 0, SingleLevel = 1, WholeSubtree = 2 };
