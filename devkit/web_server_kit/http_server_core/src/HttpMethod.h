#pragma once

#include <QString>

enum class HttpMethod {
    Get = 0,
    Head = 1,
    Post = 2,
    Put = 3,
    Delete = 4,
    Connect = 5,
    Options = 6,
    Trace = 7,
    Patch = 8,
};

// Compares the token, ignoring case, with "Get", "Head", "Post", "Put",
// "Delete", "Connect", "Options", "Trace" and "Patch" and stores the match.
// False, storing nothing, for any other token (the empty one included).
bool parseHttpMethod(const QString &token, HttpMethod *method);

// Post, Put, Delete and Patch: a request of these may carry a body that the
// application reads. Any other method's body bytes are read and dropped.
bool httpMethodTakesBody(HttpMethod method);
