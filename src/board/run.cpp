/*
 * Defines the run-wide logs and switches, zero-initialised: null and off.
 */
#include "board/run.h"

namespace velmorant {

std::FILE* DepthLog;
std::FILE* TraceLog;

int BenchMode;
int TraceFlag;

}  // namespace velmorant
