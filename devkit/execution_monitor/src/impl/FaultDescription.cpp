/*
 * Maps a fault signal and its si_code to readable text by scanning a fixed table in order. The
 * first row whose signal matches, and whose code equals the given code or is the wildcard, wins. A
 * SIGSEGV flagged as a stack overflow gets its own text before the table is read, and a case that
 * no row matches gets a generic text.
 */
#include "impl/FaultDescription.h"

#include <csignal>

namespace execution_monitor_impl {

namespace {

// Row marker meaning "any si_code of this signal"; it is only ever read from a row, never treated
// as a real code.
constexpr int kAnyCode = -1000;

struct FaultText
{
    int signalNumber;
    int signalCode;
    const char *text;
};

// The first row whose signal and code match wins; kAnyCode rows close each signal.
constexpr FaultText kFaultTexts[] = {
    {SIGSEGV, kAnyCode,
     "The thread tried to read from or write to a virtual address that it does not have "
     "appropriate access to."},
    {SIGBUS, BUS_ADRALN,
     "The thread tried to read or write data that is misaligned on hardware that does not "
     "provide alignment."},
    {SIGBUS, kAnyCode,
     "The thread tried to access a page that was not present and the system could not load "
     "the page."},
    {SIGFPE, FPE_INTDIV,
     "The thread tried to divide an integer value by an integer divisor of zero."},
    {SIGFPE, FPE_INTOVF, "Integer operation overflow."},
    {SIGFPE, FPE_FLTDIV,
     "The thread tried to divide a floating-point value by a floating-point divisor of zero."},
    {SIGFPE, FPE_FLTOVF, "Floating-point operation overflow."},
    {SIGFPE, FPE_FLTUND, "Floating-point operation underflow."},
    {SIGFPE, FPE_FLTRES,
     "The result of a floating-point operation cannot be represented exactly as a decimal "
     "fraction."},
    {SIGFPE, FPE_FLTINV, "Invalid floating-point operation."},
    {SIGFPE, FPE_FLTSUB, "The thread tried to access an array element that is out of bounds."},
    {SIGILL, ILL_PRVOPC,
     "The thread tried to execute an instruction whose operation is not allowed in the "
     "current machine mode."},
    {SIGILL, ILL_PRVREG,
     "The thread tried to execute an instruction whose operation is not allowed in the "
     "current machine mode."},
    {SIGILL, kAnyCode, "The thread tried to execute an invalid instruction."},
    {SIGABRT, kAnyCode, "The program aborted itself."},
};

} // namespace

QString faultDescription(int signalNumber, int signalCode, bool isStackOverflow)
{
    // Checked before the table because the SIGSEGV wildcard row would otherwise claim it.
    if (signalNumber == SIGSEGV && isStackOverflow)
        return QStringLiteral("The thread used up its stack.");
    // Order matters because each signal's specific codes come before its wildcard row. For
    // example, SIGBUS with BUS_ADRALN gets the alignment text, and any other SIGBUS code falls
    // through to the page text.
    for (const FaultText &row : kFaultTexts) {
        if (row.signalNumber == signalNumber
            && (row.signalCode == kAnyCode || row.signalCode == signalCode))
            return QString::fromLatin1(row.text);
    }
    // Reached for a signal that has no rows, or for a SIGFPE code not listed in the table, because
    // SIGFPE has no wildcard row.
    return QStringLiteral("Unknown exception.");
}

} // namespace execution_monitor_impl
