#pragma once

#include <QString>

// What one core of this machine does in the work of a TLS connection, as
// `openssl speed` measures it; 0 when it cannot be measured.

// Bytes per second that an EVP cipher (e.g. "aes-256-gcm") encrypts in
// 16 KiB blocks, the size of a full TLS record.
double cipherBytesPerSecond(const QString &cipher);
// RSA 4096 signatures per second: one per full handshake with the server's
// self-signed certificate.
double rsa4096SignsPerSecond();
// The TLS version and cipher suite that OpenSSL's client agrees with the
// server at port on 127.0.0.1, e.g. "TLSv1.3 TLS_AES_256_GCM_SHA384".
QString negotiatedCipher(quint16 port);
