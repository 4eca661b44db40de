#pragma once

#include "serialization/ArgList.h"

#include <QString>

namespace client_server_protocol {

// Reads body entries by index and keeps the first failure as the text that
// an ArgReader would give, for the classes that log the reader's text.
class BodyReader
{
public:
    explicit BodyReader(const ArgList &args)
        : m_args(args)
    {
    }

    qint64 count() const { return m_args.count(); }
    const ArgList &args() const { return m_args; }
    QString errorText() const { return m_errorText; }

    template<typename T>
    bool read(qint64 index, bool (ArgList::*getter)(qint64, T *) const, const char *typeText,
              T *out)
    {
        return (m_args.*getter)(index, out) || fail(index, typeText);
    }

    // Records "Cannot read <typeText> by index <index>" unless a failure is
    // recorded already; returns false.
    bool fail(qint64 index, const char *typeText);

private:
    const ArgList &m_args;
    QString m_errorText;
};

} // namespace client_server_protocol
