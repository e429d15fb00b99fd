// The integer rules every module formula follows: \ truncates toward zero, Mod
// keeps the sign of the dividend, and storing a fraction into an integer rounds
// to the nearest integer with halves going to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

namespace auralith::modules {

// a \ b
constexpr int IDiv(int a, int b) { return a / b; }
// a Mod b, with the sign of a (-1 Mod 256 is -1).
constexpr int Mod(int a, int b) { return a % b; }

// A fraction stored into an integer: nearest, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int RoundHalfEven(double x) {
  const double f = std::floor(x);
  const double diff = x - f;
  double r;
  if (diff > 0.5) r = f + 1.0;
  else if (diff < 0.5) r = f;
  else r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  return static_cast<int>(r);
}

// floor(r * n) + 1 for a fraction r in [0, 1): each of 1..n with equal chance.
inline int Draw1ToN(double r, int n) { return static_cast<int>(std::floor(r * n)) + 1; }

// The palette index a module value v draws with: v Mod 256, plus 256 when negative.
constexpr int PaletteIndexOfValue(int v) {
  const int m = v % 256;
  return m < 0 ? m + 256 : m;
}

}  // namespace auralith::modules
