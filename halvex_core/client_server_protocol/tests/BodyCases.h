#pragma once

#include "serialization/ArgList.h"

#include <QString>

#include <functional>

// Helpers for tables of message bodies and what they decode to.

inline ArgList argsOf(const std::function<void(ArgList &)> &fill)
{
    ArgList args;
    fill(args);
    return args;
}

// The text form shows every member that a body gave, or the null form.
template<typename X> QString decodedText(const ArgList &args)
{
    return X::fromArgs(args).toString();
}
