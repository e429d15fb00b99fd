// Reads a module's recorded calls as pen groups: each created pen with the
// drawing calls made while it was selected.
#pragma once

#include <array>
#include <vector>

#include "support/module_rig.h"

namespace auralith::testing {

using Box = std::array<long long, 4>;
using Segment = std::array<long long, 4>;  // x0, y0, x1, y1

struct PenGroup {
  int pen = -1;
  std::vector<Call> calls;

  // The MoveTo/LineTo pairs of the group as segments.
  std::vector<Segment> segments() const {
    std::vector<Segment> out;
    long long x = 0, y = 0;
    for (const Call& c : calls) {
      if (c.op == "MoveTo") {
        x = c.args[0];
        y = c.args[1];
      } else if (c.op == "LineTo") {
        out.push_back({x, y, c.args[0], c.args[1]});
        x = c.args[0];
        y = c.args[1];
      }
    }
    return out;
  }
  std::vector<Call> only(const char* op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
};

// Calls between a CreatePen and its DeleteObject, one group per pen, in order.
inline std::vector<PenGroup> PenGroups(const std::vector<Call>& calls) {
  std::vector<PenGroup> groups;
  bool open = false;
  for (const Call& c : calls) {
    if (c.op == "CreatePen") {
      groups.push_back(PenGroup{static_cast<int>(c.args[0]), {}});
      open = true;
    } else if (c.op == "DeleteObject") {
      open = false;
    } else if (open) {
      groups.back().calls.push_back(c);
    }
  }
  return groups;
}

}  // namespace auralith::testing
