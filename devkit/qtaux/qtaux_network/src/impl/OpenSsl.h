#pragma once

#include <QStringList>

namespace qtaux_network_impl {

// Loads OpenSSL's "default" provider into the default library context; only
// the first call in the process does anything, whichever thread makes it.
void loadOpenSslDefaultProvider();

// Drains the calling thread's OpenSSL error queue into one entry per line.
QStringList takeOpenSslErrorLines();

} // namespace qtaux_network_impl
