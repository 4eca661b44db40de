/*
 * Writes a requested process end's text to standard output, standard error or the critical log, as
 * its output kind says, then exits with its code.
 */
#include "CommandLineExit.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>

CommandLineExit::CommandLineExit(int exitCode, const QString &text, Output output)
    : m_exitCode(exitCode)
    , m_text(text)
    , m_output(output)
{
}

void CommandLineExit::perform() const
{
    switch (m_output) {
    case Output::StandardOutput:
        // fputs appends no newline, so the text must carry its own.
        std::fputs(qPrintable(m_text), stdout);
        break;
    case Output::StandardError:
        std::fputs(qPrintable(m_text), stderr);
        break;
    case Output::CriticalLog:
        qCritical() << m_text;
        break;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(m_exitCode);
}
