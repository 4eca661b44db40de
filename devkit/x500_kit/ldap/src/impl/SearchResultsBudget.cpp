/*
 * Keeps the process-wide held bytes, budget and refusal count in atomics, so searches on any
 * thread can charge and release without a lock.
 */
#include "SearchResultsBudget.h"

#include "LdapClient.h"

#include <atomic>

namespace ldap_impl {

namespace {

std::atomic<qint64> heldBytes {0};
std::atomic<qint64> budgetBytes {LdapClient::kDefaultSharedSearchResultsBudget};
std::atomic<qint64> refusalCount {0};

} // namespace

bool SearchResultsBudget::tryCharge(qint64 bytes)
{
    // Adding before checking lets racing charges see each other; the back-out can briefly make
    // another charge be refused.
    if (heldBytes.fetch_add(bytes) + bytes <= budgetBytes.load())
        return true;
    heldBytes.fetch_sub(bytes);
    ++refusalCount;
    return false;
}

void SearchResultsBudget::release(qint64 bytes)
{
    heldBytes.fetch_sub(bytes);
}

qint64 SearchResultsBudget::held()
{
    return heldBytes.load();
}

qint64 SearchResultsBudget::budget()
{
    return budgetBytes.load();
}

void SearchResultsBudget::setBudget(qint64 bytes)
{
    budgetBytes.store(bytes);
}

qint64 SearchResultsBudget::refusals()
{
    return refusalCount.load();
}

} // namespace ldap_impl
