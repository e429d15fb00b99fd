// Splits a module rig's recorded calls into the steps of a sweep (each step
// starts at its WaitDelay) and picks out the calls of one kind.
#pragma once

#include <string>
#include <vector>

#include "support/module_rig.h"

namespace auralith::testing {

using Args = std::vector<long long>;

struct RecordedStep {
  std::vector<Call> calls;

  // The arguments of every call named `op`, in order.
  std::vector<Args> of(const std::string& op) const {
    std::vector<Args> out;
    for (const auto& c : calls)
      if (c.op == op) out.push_back(c.args);
    return out;
  }
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.op);
    return out;
  }
};

// Calls before the first WaitDelay (the common start) are dropped.
inline std::vector<RecordedStep> StepsOf(const CallRecorder& recorder) {
  std::vector<RecordedStep> steps;
  for (const auto& c : recorder.calls) {
    if (c.op == "WaitDelay") steps.emplace_back();
    if (!steps.empty()) steps.back().calls.push_back(c);
  }
  return steps;
}

}  // namespace auralith::testing
