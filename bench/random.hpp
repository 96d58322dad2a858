#pragma once
// The benchmarks' generator of made-up data: the same numbers from the same seed on every
// machine, so that every run measures the same input.

#include <cstdint>

namespace cdmenu::bench {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t state_;
};

}  // namespace cdmenu::bench
