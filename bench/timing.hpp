#pragma once
// What the benchmarks measure time with.

#include <ctime>

namespace cdmenu::bench {

// The processor time of the calling thread, in milliseconds: a busy machine's waits are left
// out, so parts timed in turn within one iteration can be compared.
inline double thread_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace cdmenu::bench
