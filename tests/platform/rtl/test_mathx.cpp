/*
 * Checks numeric helpers: splitting a value into whole part and fraction, converting it to Int64
 * or Integer with range checks, rounding at a decimal place, scaling with MulDiv, comparing, and
 * arithmetic that raises instead of handing back an infinity or NaN. Most tests are tables whose
 * rows sit on ties and just inside or outside a limit. Such limits need the L suffix, because a
 * double cannot hold 9223372036854775807 exactly. Inf and NaN are shared inputs for several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/types.h"

namespace {

const Extended Inf = std::numeric_limits<Extended>::infinity();
// NaN is unequal even to itself, so results that should be NaN are tested with std::isnan and not
// with EXPECT_EQ.
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// Int cuts towards zero and Frac keeps the sign of the value, so the two add up to the input:
// -2.75 is -2 and -0.75.
TEST(Mathx, IntAndFrac) {
  EXPECT_EQ(Int(2.75L), 2);
  EXPECT_EQ(Int(-2.75L), -2);
  EXPECT_EQ(Frac(2.75L), 0.75L);
  EXPECT_EQ(Frac(-2.75L), -0.75L);
  EXPECT_EQ(Frac(5.0L), 0);
  // A date before the epoch keeps a negative fraction.
  EXPECT_EQ(Int(TDateTime(-1.25)), -1);
  EXPECT_EQ(Frac(TDateTime(-1.25)), -0.25L);
  // Taking the whole part from an infinity would be Inf minus Inf, which is NaN.
  EXPECT_TRUE(std::isnan(Frac(Inf)));
  EXPECT_EQ(Int(Inf), Inf);
}

// Trunc drops the fraction, while Round sends a tie to the even neighbour: 2.5 gives 2, 3.5 gives
// 4 and -2.5 gives -2.
TEST(Mathx, TruncAndRoundToInt64) {
  struct TCase {
    Extended Value;
    Int64 Truncated, Rounded;
  };
  const std::vector<TCase> cases = {
      {0, 0, 0},          {2.5, 2, 2},        {3.5, 3, 4},        {-2.5, -2, -2},
      {-3.5, -3, -4},     {2.4999, 2, 2},     {2.5001, 2, 3},     {-0.5, 0, 0},
      {0.5, 0, 0},        {1.5, 1, 2},        {-2.7, -2, -3},     {1e18, 1000000000000000000, 1000000000000000000},
      {-9223372036854775808.0L, INT64_MIN, INT64_MIN},
      {9223372036854775807.0L, INT64_MAX, INT64_MAX},
  };
  for (const TCase& c : cases) {
    // The cast to double serves only the failure text; the comparison uses the full Extended
    // value.
    EXPECT_EQ(Trunc(c.Value), c.Truncated) << static_cast<double>(c.Value);
    EXPECT_EQ(Round(c.Value), c.Rounded) << static_cast<double>(c.Value);
  }
}

TEST(Mathx, CheckedConversionsRaise) {
  // The two long literals lie one step beyond each end of Int64, where no result exists.
  for (Extended v : {NaN, Inf, -Inf, 9223372036854775808.0L, -9223372036854775809.0L, 1e300L}) {
    EXPECT_THROW(Trunc(v), EInvalidOp) << static_cast<double>(v);
    EXPECT_THROW(Round(v), EInvalidOp) << static_cast<double>(v);
  }
  // Rounding can carry a value out of range.
  EXPECT_THROW(Round(9223372036854775807.5L), EInvalidOp);
  try {
    Round(NaN);
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
  // The range applies to the converted number and not to the input: -2147483648.9 is below the
  // lowest Integer, yet it is cut to a value that fits.
  EXPECT_EQ(TruncToInteger(-2147483648.9L), -2147483647 - 1);
  EXPECT_EQ(RoundToInteger(2147483647.4L), 2147483647);
  EXPECT_EQ(RoundToInteger(-6.5L), -6);
  // 2147483647.5 is a tie whose even neighbour is 2147483648, so it leaves the range although
  // 2147483647.4 does not.
  for (Extended v : {2147483648.0L, 2147483647.5L, -2147483649.0L, 1e12L}) {
    try {
      RoundToInteger(v);
      ADD_FAILURE() << static_cast<double>(v);
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), "Range check error");
    }
  }
  EXPECT_THROW(TruncToInteger(2147483648.0L), ERangeError);
  // NaN and infinities raise EInvalidOp, as in Trunc and Round; ERangeError is for numbers that
  // are merely too large.
  EXPECT_THROW(TruncToInteger(NaN), EInvalidOp);
  EXPECT_THROW(RoundToInteger(-Inf), EInvalidOp);
}

// The two functions differ only on ties. RoundHalfUp goes away from zero and RoundHalfEven to the
// even digit, so 66.65 at one decimal gives 66.7 and 66.6. Negative Decimals round to the left of
// the point: 1250 at -2 gives 1300 and 1200.
TEST(Mathx, DecimalRounding) {
  struct TCase {
    Extended Value;
    Integer Decimals;
    Extended HalfUp, HalfEven;
  };
  // Rounding happens in one step: 0.00049 at three decimals is 0, whereas going through 0.0005
  // first would give 0.001.
  const std::vector<TCase> cases = {
      {2.0005, 3, 2.001, 2.0},  // the double 2.0005 reads as a tie
      {2.0015, 3, 2.002, 2.002},
      {1.0625, 3, 1.063, 1.062},
      {66.666, 1, 66.7, 66.7},
      {66.65, 1, 66.7, 66.6},
      {66.75, 1, 66.8, 66.8},
      {-2.5, 0, -3, -2},
      {-0.5, 0, -1, 0},
      {0.5, 0, 1, 0},
      {1.5, 0, 2, 2},
      {0.0004, 3, 0, 0},
      {0.00049, 3, 0, 0},
      {0.03125, 3, 0.031, 0.031},
      {0.0625, 3, 0.063, 0.062},
      {9.9995, 3, 10.0, 10.0},
      {1.25, 5, 1.25, 1.25},
      {1234.5, -2, 1200, 1200},
      {1250, -2, 1300, 1200},
      {-1350, -2, -1400, -1400},
      {0.1 + 0.2, 3, 0.3, 0.3},
      {1e300, 2, 1e300, 1e300},
      {0, 3, 0, 0},
  };
  for (const TCase& c : cases) {
    // The expected columns are double literals widened to Extended, so this exact comparison needs
    // the result for a double input to be that same double.
    EXPECT_EQ(RoundHalfUp(c.Value, c.Decimals), c.HalfUp) << static_cast<double>(c.Value) << " @" << c.Decimals;
    EXPECT_EQ(RoundHalfEven(c.Value, c.Decimals), c.HalfEven) << static_cast<double>(c.Value) << " @" << c.Decimals;
  }
  // A result of the double kind compares equal to the double literal.
  EXPECT_TRUE(RoundHalfEven(66.666, 1) == 66.7);
  // An Extended that is not a double rounds in its own precision.
  EXPECT_EQ(RoundHalfUp(1.0L / 3, 2), 0.33L);
  // Here the place is a power of ten, opposite in sign to Decimals above: -2 means hundredths and
  // 2 means hundreds. SimpleRoundTo sends ties away from zero.
  EXPECT_EQ(SimpleRoundTo(1.235, -2), 1.24);
  // Without a second argument the place is hundredths.
  EXPECT_EQ(SimpleRoundTo(-1.235), -1.24);
  // RoundTo sends ties to the even digit, so 1.225 gives 1.22 and 1250 gives 1200.
  EXPECT_EQ(RoundTo(1.225, -2), 1.22);
  EXPECT_EQ(RoundTo(1250, 2), 1200);
  EXPECT_TRUE(std::isnan(RoundHalfUp(NaN, 2)));
  EXPECT_EQ(RoundHalfEven(-Inf, 2), -Inf);
  EXPECT_FALSE(std::signbit(RoundHalfUp(-0.0001, 2))) << "rounds to an unsigned zero";
}

// Computes A * B / C with halves rounded away from zero. A zero divisor and a result outside
// Integer both give -1, which a caller cannot tell from a true -1 such as that of -1 * 1 / 2.
TEST(Mathx, MulDiv) {
  struct TCase {
    Integer A, B, C, Expected;
  };
  const std::vector<TCase> cases = {
      {768, 8, 640, 10},     {1080, 8, 640, 14},     {1080, 4, 640, 7},   // 6.75 -> 7
      {1, 1, 2, 1},          {-1, 1, 2, -1},         {1, -1, 2, -1},      {-1, -1, 2, 1},
      {1, 1, 3, 0},          {2, 1, 3, 1},           {5, 3, -2, -8},      // -7.5 -> -8
      {10, 0, 3, 0},         {10, 1, 0, -1},         {0, 0, 0, -1},
      {65536, 65536, 65536, 65536},                   // the product needs 64 bits
      {2147483647, 2147483647, 2147483647, 2147483647},
      {2147483647, 2, 1, -1},                         // does not fit: -1
      {-2147483647 - 1, 1, 1, -2147483647 - 1},
      {-2147483647 - 1, -1, 1, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << "*" << c.B << "/" << c.C;
}

TEST(Mathx, MinMaxSign) {
  EXPECT_EQ(Min(3, -4), -4);
  EXPECT_EQ(Max(3, -4), 3);
  EXPECT_EQ(Min(Int64(1) << 40, Int64(5)), 5);
  EXPECT_EQ(Max(UInt64(1), UInt64(2)), 2u);
  // Read as signed 32-bit numbers, 4000000000 would be negative and win, so this needs an unsigned
  // comparison.
  EXPECT_EQ(Min(4000000000u, 5u), 5u);
  EXPECT_EQ(Max(static_cast<Word>(3), static_cast<Word>(9)), 9);
  EXPECT_EQ(Min(1.5, 2.5), 1.5);
  EXPECT_EQ(Max(1.5f, 2.5f), 2.5f);
  EXPECT_EQ(Max(1.5L, 2.5L), 2.5L);
  EXPECT_EQ(Sign(-7), -1);
  EXPECT_EQ(Sign(Int64(0)), 0);
  EXPECT_EQ(Sign(2.5), 1);
  // Negative zero compares equal to zero, and NaN is neither above nor below it, so both give 0.
  EXPECT_EQ(Sign(-0.0L), 0);
  EXPECT_EQ(Sign(NaN), 0);
}

TEST(Mathx, CheckedFloatResults) {
  EXPECT_EQ(CheckedDivide(1, 4), 0.25L);
  EXPECT_EQ(CheckFloatResult(-2.5L), -2.5L);
  struct TCase {
    Extended A, B;
    const char* Message;
  };
  // A zero divisor counts as division by zero only under an ordinary nonzero number; 0 / 0 and NaN
  // / 0 are invalid operations. The last row would be 1e8000, beyond what Extended can hold.
  const std::vector<TCase> divisions = {
      {1, 0, "Division by zero"},
      {-1, 0, "Division by zero"},
      {0, 0, "Invalid floating point operation"},
      {NaN, 0, "Invalid floating point operation"},
      {1, NaN, "Invalid floating point operation"},
      {Inf, Inf, "Invalid floating point operation"},
      {1e4000L, 1e-4000L, "Floating point overflow"},
  };
  for (const TCase& c : divisions) {
    // EMathError is caught as the common base, since the rows raise three different classes.
    try {
      CheckedDivide(c.A, c.B);
      ADD_FAILURE() << static_cast<double>(c.A) << "/" << static_cast<double>(c.B);
    } catch (const EMathError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_THROW(CheckedDivide(1, 0), EZeroDivide);
  EXPECT_THROW(CheckedDivide(0, 0), EInvalidOp);
  EXPECT_THROW(CheckedMultiply(1e4000L, 1e4000L), EOverflow);
  EXPECT_THROW(CheckedAdd(Inf, -Inf), EInvalidOp);
  EXPECT_THROW(CheckedSubtract(-std::numeric_limits<Extended>::max(), std::numeric_limits<Extended>::max()), EOverflow);
  // An infinity alone is reported as overflow, while Inf + -Inf above gives NaN and so an invalid
  // operation.
  EXPECT_THROW(CheckFloatResult(Inf), EOverflow);
  EXPECT_EQ(CheckedAdd(1, 2), 3);
}

}  // namespace
