#pragma once

#include <QString>

// Makes the server's database in the storage folder, holding only the fixed
// test server certificate, as a first start would have stored a certificate
// of its own. A start over the folder then reads it instead of spending
// seconds of CPU on a new key; it still finds no users and makes the initial
// data. False, with the storage's error logged, when it cannot be written.
bool storeTestCertificateIn(const QString &storageDir);
