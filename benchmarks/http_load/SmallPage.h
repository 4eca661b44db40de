#pragma once

#include <QByteArray>

// The page of the request-rate runs, 1024 bytes of HTML: the real server
// serves it from its web root and the ceiling from memory, so both send the
// same body.
QByteArray smallPage();
