#pragma once

#include <QtGlobal>

namespace ldap_impl {

// The bytes the search results of the whole process hold together, against
// LdapClient's shared budget. Any thread.
class SearchResultsBudget
{
public:
    SearchResultsBudget() = delete;

    // Adds bytes unless that passes the budget; false (nothing added, one
    // more refusal counted) when it would.
    static bool tryCharge(qint64 bytes);
    static void release(qint64 bytes);
    static qint64 held();
    static qint64 budget();
    static void setBudget(qint64 bytes);
    // How many times a charge was refused since the process started.
    static qint64 refusals();
};

} // namespace ldap_impl
