#pragma once
// The program's one random generator. Its sequence is pinned so that a seeded
// conversation is the same on every platform and in every version.

#include <cmath>
#include <cstdint>
#include <random>

namespace ponder {

class Random {
 public:
  // Restarts the sequence from `seed`.
  void seed(std::uint32_t seed) { engine_.seed(seed); }

  // Next value in [0, 1): the top 24 bits of the next 32-bit output, times 2^-24.
  // Products such as 3 x random are exact in double.
  double next() { return static_cast<double>(engine_() >> 8) * (1.0 / 16777216.0); }

  // The whole part of factor x next(): 0 to factor - 1, each as likely.
  int wholePartOf(int factor) { return static_cast<int>(std::floor(factor * next())); }

 private:
  std::mt19937 engine_{5489u};
};

}  // namespace ponder
