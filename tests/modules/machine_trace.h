// Reads a recorded trace of the box-and-line modules back as calls and steps:
// a call begins at the common start's foreground pixel at (0, 0), a step at its
// WaitDelay, and every WindowBox / WindowLine after that belongs to the step.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/module_rig.h"

namespace auralith::testing {

struct Shape {
  char kind;  // 'B' box, 'L' line
  int x1, y1, x2, y2, colour;
  friend bool operator==(const Shape&, const Shape&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Shape& s) {
    return os << s.kind << '(' << s.x1 << ',' << s.y1 << ',' << s.x2 << ',' << s.y2 << " c" << s.colour << ')';
  }
};

// Kind and colour only: what a remainder test chose, without the geometry.
struct Look {
  char kind;
  int colour;
  friend bool operator==(const Look&, const Look&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Look& l) { return os << l.kind << l.colour; }
};

using StepShapes = std::vector<Shape>;

struct TracedCall {
  std::vector<StepShapes> steps;
  std::vector<Shape> beforeFirstStep;  // must stay empty: nothing draws outside a step
};

inline std::vector<TracedCall> SplitCalls(const std::vector<Call>& calls) {
  std::vector<TracedCall> out;
  for (const Call& c : calls) {
    if (c.op == "WindowPixel" && c.args == std::vector<long long>{0, 0, -1}) {
      out.emplace_back();
      continue;
    }
    if (out.empty()) continue;
    if (c.op == "WaitDelay") {
      out.back().steps.emplace_back();
    } else if (c.op == "WindowBox" || c.op == "WindowLine") {
      const Shape s{c.op == "WindowBox" ? 'B' : 'L', static_cast<int>(c.args[0]), static_cast<int>(c.args[1]),
                    static_cast<int>(c.args[2]),     static_cast<int>(c.args[3]), static_cast<int>(c.args[4])};
      (out.back().steps.empty() ? out.back().beforeFirstStep : out.back().steps.back()).push_back(s);
    }
  }
  return out;
}

// Draws come from `script` in order, then `fallback`; `taken` counts them all.
inline void ScriptCounted(ModuleRig& rig, std::vector<double> script, double fallback, int& taken) {
  taken = 0;
  rig.hp.platform.random().setSource([script = std::move(script), fallback, &taken]() {
    const auto i = static_cast<std::size_t>(taken++);
    return i < script.size() ? script[i] : fallback;
  });
}

// How many places up entries 0..254 of `before` have rotated to give `after`
// (0..254), or -1 when `after` is no rotation of `before` (something drifted).
template <typename Entries>
int RotationsBetween(const Entries& before, const Entries& after) {
  for (int k = 0; k < 255; ++k) {
    bool match = true;
    for (int i = 0; i < 255 && match; ++i) {
      match = after[static_cast<std::size_t>((i + k) % 255)] == before[static_cast<std::size_t>(i)];
    }
    if (match) return k;
  }
  return -1;
}

inline std::vector<Look> Looks(const StepShapes& step) {
  std::vector<Look> looks;
  for (const Shape& s : step) looks.push_back(Look{s.kind, s.colour});
  return looks;
}

// n copies of the same look, for writing expected sequences.
inline std::vector<Look> Times(int n, Look look) { return std::vector<Look>(static_cast<std::size_t>(n), look); }

inline std::vector<Look> operator+(std::vector<Look> a, const std::vector<Look>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace auralith::testing
