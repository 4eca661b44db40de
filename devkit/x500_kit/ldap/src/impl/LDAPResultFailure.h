#pragma once

#include "LdapClient.h"

namespace ldap_impl {

// A result still waiting fails when its client drops to one of these; a
// return to Connected (unbind) leaves it waiting.
inline bool failsResultsInProgress(LdapClient::State clientState)
{
    return clientState == LdapClient::Disconnected || clientState == LdapClient::BindFailed
           || clientState == LdapClient::Error;
}

} // namespace ldap_impl
