#pragma once

#include <QtGlobal>

// The ceiling of the HTTP runs, run in a child process: the server's own TLS
// listener, certificate kind and sockets on one thread, answering from
// memory (CeilingConnection). Prints its port, then serves until its
// standard input is closed; 1 when the certificate cannot be made.
int serveCeiling(qint64 bulkSize);
