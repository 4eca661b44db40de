#pragma once

#include <QString>

// The end of the process that a command line asks for in place of a start:
// the help text, the version, a parser error or a failed check of a value.
class CommandLineExit
{
public:
    enum class Output {
        StandardOutput, // help and version
        StandardError, // the parser's own messages
        CriticalLog, // the checks of the values
    };

    CommandLineExit(int exitCode, const QString &text, Output output);

    int exitCode() const { return m_exitCode; }
    const QString &text() const { return m_text; }
    Output output() const { return m_output; }

    // Writes the text where it belongs and ends the process.
    [[noreturn]] void perform() const;

private:
    int m_exitCode;
    QString m_text;
    Output m_output;
};
