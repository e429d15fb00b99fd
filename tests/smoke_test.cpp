/*
 * Checks that inverting a cell twice with the same source restores it, for each pair of codes in
 * which neither is 0x200.
 */
#include <gtest/gtest.h>
#include "platform/cell.h"
using namespace auralith::platform;
TEST(CellCodes, SourceInvertIsAnInvolution) {
  for (int d = 0; d < kCellCodeCount; ++d) {
    if (d > 0x1FF && d < 0x201) continue;
    for (int s = 0; s < kCellCodeCount; ++s) {
      if (s > 0x1FF && s < 0x201) continue;
      Cell dc = static_cast<Cell>(d), sc = static_cast<Cell>(s);
      ASSERT_EQ(SourceInvert(SourceInvert(dc, sc), sc), dc) << d << " " << s;
    }
  }
}
