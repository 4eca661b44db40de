/*
 * Defines the pure virtual destructor, which every derived filter's destructor still calls.
 */
#include "LdapSearchFilter.h"

LdapSearchFilter::~LdapSearchFilter() = default;
