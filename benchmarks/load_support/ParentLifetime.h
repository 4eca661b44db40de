#pragma once

namespace load_support {

// Runs the application's event loop until the parent process closes this
// process's standard input, as a load program does when its measurement
// ends or when it dies: the server it started never outlives it.
void runUntilStandardInputCloses();

} // namespace load_support
