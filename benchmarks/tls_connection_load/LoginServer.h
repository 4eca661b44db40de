#pragma once

#include <QString>

// The server side of the load program, run in a child process: the real
// server, with its binary-protocol request handlers, over the storage in
// storageDir. With userCount > 0 it first seeds that storage with the users
// "user1" ... "userN" (password loginUserPassword) through the engine and a
// P-256 certificate in place of the self-signed RSA one, as the measured
// deployments have. Listens on port (0: one the system picks), prints
// "serving PORT PID", then serves until its standard input closes.
int serveLogins(const QString &storageDir, int userCount, quint16 port);

inline constexpr char loginUserPassword[] = "load-password";
