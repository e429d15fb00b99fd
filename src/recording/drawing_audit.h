// The end-of-run check of the recorder: sees every drawing call a module makes
// and keeps the lowest and highest coordinate passed, so that a run can fail
// when a coordinate left the range the primitives draw exactly or when pens or
// palettes outlived the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "modules/drawing.h"
#include "platform/gdi/gdi.h"

namespace auralith::recording {

class DrawingAudit final : public modules::DrawingObserver {
 public:
  // Every call is passed on to `next` (the trace), when there is one.
  explicit DrawingAudit(modules::DrawingObserver* next = nullptr) : next_(next) {}

  void call(const char* op, std::initializer_list<long long> args) override;

  std::uint64_t coordinateCount() const { return coordinates_; }
  long long lowest() const { return lowest_; }
  long long highest() const { return highest_; }
  std::uint64_t outOfRangeCount() const { return outOfRange_; }

  // What is wrong at the end of a run, as one line; empty when nothing is.
  // Nothing the program creates may still be live once it has ended.
  std::string problems(const platform::Gdi& gdi) const;
  // The coordinates seen, as one line, for a report.
  std::string summary() const;

 private:
  // How many leading arguments of an operation are coordinates, looked up by
  // the name's address: the names are the same few literals call after call.
  int coordinateArguments(const char* op);

  modules::DrawingObserver* next_;
  struct KnownOp {
    const char* name = nullptr;
    int coordinates = 0;
  };
  std::array<KnownOp, 24> known_{};
  std::size_t knownCount_ = 0;

  std::uint64_t coordinates_ = 0;
  long long lowest_ = 0;
  long long highest_ = 0;
  std::uint64_t outOfRange_ = 0;
  std::string firstOutOfRange_;
};

}  // namespace auralith::recording
