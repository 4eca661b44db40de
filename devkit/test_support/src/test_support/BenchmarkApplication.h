#pragma once

namespace test_support {

// The one application object of a benchmark program, made by whichever
// benchmark runs first and named as the program; log lines are dropped,
// since they would be measured.
void ensureBenchmarkApplication();

} // namespace test_support
