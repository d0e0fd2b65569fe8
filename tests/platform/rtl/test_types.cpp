/*
 * Checks the set type against its raw bit pattern and the rectangle helpers against hand-worked
 * coordinates. The rectangle test reuses one result variable: the offset works on the last union
 * and the inflate on the offset, so those steps must keep their order.
 */
#include <gtest/gtest.h>

#include "platform/rtl/types.h"

namespace {
enum TColorKind { ckRed, ckGreen, ckBlue, ckLast = 63 };
using TColorKinds = TSet<TColorKind>;

TEST(TSet, OperationsAndBitPattern) {
  TColorKinds s{ckRed, ckBlue};
  EXPECT_TRUE(s.Contains(ckRed));
  EXPECT_FALSE(s.Contains(ckGreen));
  EXPECT_EQ(s.Bits(), 0b101u);
  EXPECT_EQ((s + ckGreen).Bits(), 0b111u);
  EXPECT_EQ((s - ckRed).Bits(), 0b100u);
  EXPECT_EQ((s * TColorKinds{ckBlue, ckGreen}).Bits(), 0b100u);
  EXPECT_TRUE(TColorKinds{ckRed} <= s);
  EXPECT_FALSE(s <= TColorKinds{ckRed});
  // An enumerator's value is its bit number, so 63 is the top bit of the 64-bit pattern.
  EXPECT_TRUE(TColorKinds::FromBits(uint64_t(1) << 63).Contains(ckLast));
  EXPECT_TRUE(TColorKinds{}.Empty());
}

TEST(TRect, IntersectUnionOffsetInflate) {
  TRect r;
  EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_EQ(r, Rect(5, 5, 10, 10));
  // Right edges are exclusive: rectangles that only touch at x = 10 do not intersect, and the
  // result becomes the default rectangle.
  EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  EXPECT_EQ(r, TRect{});
  EXPECT_TRUE(UnionRect(r, Rect(0, 0, 0, 0), Rect(1, 2, 3, 4)));
  EXPECT_EQ(r, Rect(1, 2, 3, 4));
  EXPECT_TRUE(UnionRect(r, Rect(0, 0, 2, 2), Rect(5, 5, 6, 6)));
  EXPECT_EQ(r, Rect(0, 0, 6, 6));
  OffsetRect(r, 1, -1);
  EXPECT_EQ(r, Rect(1, -1, 7, 5));
  InflateRect(r, -1, 2);
  EXPECT_EQ(r, Rect(2, -3, 6, 7));
  EXPECT_EQ(Bounds(3, 4, 10, 20), Rect(3, 4, 13, 24));
  EXPECT_TRUE(PtInRect(Rect(0, 0, 2, 2), Point(1, 1)));
  EXPECT_FALSE(PtInRect(Rect(0, 0, 2, 2), Point(2, 1)));
}
}  // namespace
