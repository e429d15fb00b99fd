#include <gtest/gtest.h>

#include "modules/sweep_offset.h"

namespace auralith::modules {
namespace {

TEST(SweepOffset, AdvancesModMaxXAndNeverGivesZero) {
  struct Case {
    int offset, maxX, next;
  };
  for (const Case c : {Case{0, 639, 33}, Case{594, 639, 627}, Case{627, 639, 21}, Case{33, 66, 1}, Case{1, 66, 34},
                       Case{0, 33, 1}, Case{0, 1, 1}, Case{0, 0, 1},
                       Case{1, 0, 1},  // a one-pixel-wide window: no remainder to take
                       Case{7660, 7679, 14}}) {
    EXPECT_EQ(AdvanceSweepOffset(c.offset, 33, c.maxX), c.next) << c.offset << " on MaxX " << c.maxX;
  }
}

}  // namespace
}  // namespace auralith::modules
