#pragma once

struct bio_st;

namespace qtaux_network_impl {

// An OpenSSL BIO over a connected non-blocking TCP descriptor, which it does
// not close. Unlike OpenSSL's own socket BIO, writing to a connection the
// peer has reset fails with EPIPE instead of raising SIGPIPE, which would end
// the process. Null when OpenSSL is out of memory.
bio_st *newTlsSocketBio(int descriptor);

} // namespace qtaux_network_impl
