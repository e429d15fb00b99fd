// The drawing and palette calls a module made, as the recorder saw them, and
// the questions tests ask of them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "modules/drawing.h"

namespace auralith::testing {

struct Call {
  std::string op;
  std::vector<long long> args;
};

// A shape (Arc or Ellipse) with the palette index of the pen it was drawn with.
struct PenShape {
  int pen;
  Call shape;
};

inline std::size_t CountOps(const std::vector<Call>& calls, const char* op) {
  std::size_t n = 0;
  for (const Call& c : calls) n += c.op == op;
  return n;
}

class CallRecorder final : public modules::DrawingObserver {
 public:
  void call(const char* op, std::initializer_list<long long> args) override {
    calls.push_back(Call{op, std::vector<long long>(args)});
  }

  // Every call named `op`, in order.
  std::vector<Call> callsOf(const char* op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  std::size_t count(const char* op) const { return CountOps(calls, op); }

  // The arcs and ellipses in drawing order with their pens; one drawn with no
  // palette pen selected fails the test.
  std::vector<PenShape> shapesWithPens() const {
    std::vector<PenShape> out;
    int pen = -1;
    for (const Call& c : calls) {
      if (c.op == "CreatePen") {
        pen = static_cast<int>(c.args[0]);
      } else if (c.op == "DeleteObject") {
        pen = -1;
      } else if (c.op == "Arc" || c.op == "Ellipse") {
        EXPECT_NE(pen, -1) << c.op << " without a pen";
        out.push_back({pen, c});
      }
    }
    return out;
  }

  std::vector<Call> calls;
};

}  // namespace auralith::testing
