// What every floor may read or write of the run as a whole: the two log
// files, and the switches that change what is computed for a benchmark or
// traced for a developer. The driver sets them from the command line and
// the input.
#pragma once

#include <cstdio>

namespace velmorant {

extern std::FILE* DepthLog;  // "depth.log": per-move search and time figures, or null
extern std::FILE* TraceLog;  // "trace.log": the search trace, or null

extern int BenchMode;  // benchmark suite to run (0 = none); the evaluation skips opening terms
extern int TraceFlag;  // write the search trace to TraceLog

}  // namespace velmorant
