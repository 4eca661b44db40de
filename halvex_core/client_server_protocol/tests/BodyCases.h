#pragma once

#include "BodyOf.h"

#include "serialization/ArgList.h"

#include <QString>

#include <gtest/gtest.h>


// Helpers for tables of message bodies and what they decode to.

// The text form shows every member that a body gave, or the null form.
template<typename X> QString decodedText(const ArgList &args)
{
    return X::fromArgs(args).toString();
}

// One row of a table of bodies: what the class's text form shows after
// decoding them.
struct DecodedTextCase
{
    const char *name;
    QString (*decode)(const ArgList &);
    ArgList args;
    QString text;
};

template<std::size_t N> void expectDecodedTexts(const DecodedTextCase (&cases)[N])
{
    for (const DecodedTextCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.decode(testCase.args), testCase.text);
    }
}
