// Currency: exact arithmetic on ten-thousandths, float and text conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

namespace {

constexpr Int64 MaxRaw = INT64_MAX;  // 922337203685477.5807
constexpr Int64 MinRaw = INT64_MIN;  // -922337203685477.5808

// Takes the count of ten-thousandths as it is, without scaling, so R(1) is 0.0001. This reaches
// the fractions and the range edges that construction from whole numbers cannot.
Currency R(Int64 raw) { return Currency::FromRaw(raw); }

// The message of the exception E that running f raises.
template <class E, class F>
String MessageOf(F f) {
  // Only E and types derived from it are caught; anything else escapes and fails the test in
  // gtest. When f raises nothing, the failure is recorded here and the empty text is returned.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  ADD_FAILURE() << "no exception of the expected class";
  return {};
}

// Which conversions happen by themselves: integers become amounts; floats, Booleans and
// characters do not, and an amount never becomes a float unasked.
template <class A, class B>
concept Multipliable = requires(A a, B b) { a * b; };
// These are checked at compile time, so an unwanted implicit conversion stops the build instead of
// failing one test.
static_assert(std::is_convertible_v<int, Currency>);
static_assert(std::is_convertible_v<Int64, Currency>);
static_assert(!std::is_convertible_v<double, Currency>);
static_assert(!std::is_convertible_v<bool, Currency>);
static_assert(!std::is_convertible_v<char, Currency>);
static_assert(!std::is_convertible_v<Char, Currency>);
static_assert(!std::is_convertible_v<Currency, double>);
static_assert(Multipliable<Currency, int> && Multipliable<Currency, Currency>);
static_assert(!Multipliable<Currency, double> && !Multipliable<float, Currency>);

TEST(CurrencyConstruct, WholeAmountsAndTheirLimits) {
  EXPECT_EQ(Currency().Raw(), 0);
  EXPECT_EQ(Currency(1).Raw(), 10000);
  EXPECT_EQ(Currency(-7).Raw(), -70000);
  // 922337203685477 * 10000 is 9223372036854770000, just under INT64_MAX. One more whole unit
  // would give 9223372036854780000, which no longer fits, so this is the largest whole amount.
  EXPECT_EQ(Currency(922337203685477LL).Raw(), 9223372036854770000LL);
  EXPECT_EQ(Currency(-922337203685477LL).Raw(), -9223372036854770000LL);
  EXPECT_EQ(Currency(static_cast<unsigned short>(65535)).Raw(), 655350000);
  Currency implicitFromInt = 42;
  EXPECT_EQ(implicitFromInt.Raw(), 420000);

  EXPECT_THROW(Currency(922337203685478LL), EOverflow);
  EXPECT_THROW(Currency(-922337203685478LL), EOverflow);
  // Narrowed to Int64 first, this value would turn into -1 and pass as a small amount, so the
  // range check has to see the unsigned value.
  EXPECT_THROW(Currency(std::numeric_limits<UInt64>::max()), EOverflow);
  EXPECT_THROW(Currency(INT64_MIN), EOverflow);
  EXPECT_EQ(MessageOf<EOverflow>([] { (void)Currency(INT64_MAX); }), "Floating point overflow");
}

// The value is multiplied by 10000 and rounded to the nearest integer, with exact halves going to
// the even one: 1.23456789 becomes 12345.6789 and then 12346, while 2.5L / 10000 scales to 2.5 and
// gives 2.
TEST(CurrencyConstruct, FromFloatRoundsAsTheX87Unit) {
  struct Case {
    Extended value;
    Int64 raw;
  };
  const Case cases[] = {
      {0.0L, 0},
      {-0.0L, 0},
      {1.5L, 15000},
      {-1.5L, -15000},
      {1.23456789, 12346},
      {-1.23456789, -12346},
      // Doubles that read like ties are not: the nearest double sits above or below.
      {0.00005, 1},
      {-0.00005, -1},
      {0.00015, 1},   // 1.4999999999999998686 ten-thousandths
      {0.00025, 3},   // 2.5000000000000000520
      {0.00035, 3},   // 3.4999999999999999644
      // Extended values that scale to exact halves: halves go to the even neighbour.
      {0.5L / 10000, 0},
      {1.5L / 10000, 2},
      {2.5L / 10000, 2},
      {3.5L / 10000, 4},
      {-2.5L / 10000, -2},
      {-3.5L / 10000, -4},
      {10.5L / 10000, 10},
      // The edges of the range, as CurrToFloat gives them back.
      {9223372036854775807.0L / 10000, MaxRaw},
      {-9223372036854775808.0L / 10000, MinRaw},
  };
  // The constructor, TryFloatToCurr and FloatToCurr must agree on the raw value for the same
  // input.
  for (const Case& c : cases) {
    EXPECT_EQ(Currency(c.value).Raw(), c.raw) << static_cast<double>(c.value);
    Currency viaTry;
    EXPECT_TRUE(TryFloatToCurr(c.value, viaTry));
    EXPECT_EQ(viaTry.Raw(), c.raw);
    EXPECT_EQ(FloatToCurr(c.value).Raw(), c.raw);
  }
}

TEST(CurrencyConstruct, FloatOutOfRangeRaisesInsteadOfWrapping) {
  // 922337203685477.6 is the close case: it scales to 9223372036854776000, a little above
  // INT64_MAX.
  const Extended bad[] = {1e15L, -1e15L, 922337203685477.6L, -922337203685477.6L, 1e300L,
                          std::numeric_limits<Extended>::infinity(),
                          -std::numeric_limits<Extended>::infinity()};
  for (Extended v : bad) {
    EXPECT_THROW((void)Currency(v), EOverflow) << static_cast<double>(v);
    // The preset 77 shows that a failed conversion leaves the output as it was. The same input
    // raises EOverflow from the constructor but EConvertError from FloatToCurr.
    Currency untouched = R(77);
    EXPECT_FALSE(TryFloatToCurr(v, untouched));
    EXPECT_EQ(untouched.Raw(), 77);
    EXPECT_THROW(FloatToCurr(v), EConvertError);
  }
  Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  // Comparisons with NaN are false, so a plain test against the two bounds would let it through.
  // It therefore gets an exception of its own.
  EXPECT_EQ(MessageOf<EInvalidOp>([&] { (void)Currency(nan); }), "Invalid floating point operation");
  Currency c;
  EXPECT_FALSE(TryFloatToCurr(nan, c));
  EXPECT_EQ(MessageOf<EConvertError>([] { FloatToCurr(1e15L); }),
            "'1E15' is not a valid currency value");
}

TEST(CurrencyConvert, ToFloat) {
  EXPECT_EQ(CurrToFloat(R(15000)), 1.5L);
  EXPECT_EQ(CurrToFloat(R(-1)), -0.0001L);
  EXPECT_EQ(static_cast<double>(R(12345)), 1.2345);
  EXPECT_EQ(static_cast<Extended>(R(-25000)), -2.5L);
  // Every amount survives the trip through Extended, the edges included.
  const Int64 raws[] = {0, 1, -1, 9999, 10001, 123456789, -987654321012LL, 4503599627370497LL,
                        MaxRaw, MinRaw, MaxRaw - 1, MinRaw + 1};
  // MaxRaw needs 63 bits, more than the 53 of a double. The trip depends on Extended having the
  // wider mantissa, with rounding on the way back absorbing the error of dividing by 10000.
  for (Int64 raw : raws) EXPECT_EQ(FloatToCurr(CurrToFloat(R(raw))).Raw(), raw) << raw;
}

TEST(CurrencyArithmetic, AddAndSubtractAreExactAndChecked) {
  EXPECT_EQ((R(1) + R(2)).Raw(), 3);
  // The range has one more negative value than positive ones, so the two edges add up to -1 rather
  // than 0.
  EXPECT_EQ((R(MaxRaw) + R(MinRaw)).Raw(), -1);
  EXPECT_EQ((R(MaxRaw) - R(MaxRaw)).Raw(), 0);
  EXPECT_EQ((-R(MaxRaw)).Raw(), -MaxRaw);
  EXPECT_EQ((+R(5)).Raw(), 5);
  EXPECT_EQ((Currency(1) + 2).Raw(), 30000);
  EXPECT_EQ((3 - Currency(1)).Raw(), 20000);
  Currency acc = R(10);
  acc += R(5);
  acc -= R(20);
  EXPECT_EQ(acc.Raw(), -5);

  EXPECT_THROW(R(MaxRaw) + R(1), EOverflow);
  EXPECT_THROW(R(MinRaw) - R(1), EOverflow);
  EXPECT_THROW(R(MinRaw) + R(-1), EOverflow);
  // The result would be 9223372036854775808, one above MaxRaw. Negating MinRaw fails for the same
  // reason.
  EXPECT_THROW(R(0) - R(MinRaw), EOverflow);
  EXPECT_THROW(-R(MinRaw), EOverflow);
}

// On raw values a product is a * b / 10000 and a quotient is a * 10000 / b, rounded once at the
// end. For {3, 5000} that is 1.5, which goes to 2, and exactly 6; for {5, 5000} it is 2.5, which
// also goes to 2. The MaxRaw rows pass through an intermediate far beyond 64 bits even though the
// result fits.
TEST(CurrencyArithmetic, ProductsAndQuotientsRoundHalfToEven) {
  struct Case {
    Int64 a, b, product, quotient;
  };
  // Raw values: 5000 is 0.5, 1 is 0.0001.
  const Case cases[] = {
      {1, 5000, 0, 2},                          // 0.00005 -> 0; 0.0001 / 0.5 = 0.0002
      {3, 5000, 2, 6},                          // 0.00015 -> 0.0002
      {5, 5000, 2, 10},                         // 0.00025 -> 0.0002
      {7, 5000, 4, 14},                         // 0.00035 -> 0.0004
      {-3, 5000, -2, -6},                       // halves of negatives mirror
      {-5, 5000, -2, -10},                      //
      {12345, 12345, 15240, 10000},             // 1.52399025 -> 1.5240
      {10000, 30000, 30000, 3333},              // 1 / 3 = 0.3333
      {20000, 30000, 60000, 6667},              // 2 / 3 = 0.6667
      {-20000, 30000, -60000, -6667},           //
      {1, 20000, 2, 0},                         // 0.0001 / 2 = 0.00005 -> 0
      {MaxRaw, 10000, MaxRaw, MaxRaw},          // times and by one
      {MaxRaw, -10000, -MaxRaw, -MaxRaw},       //
      {MinRaw, 10000, MinRaw, MinRaw},          //
  };
  for (const Case& c : cases) {
    EXPECT_EQ((R(c.a) * R(c.b)).Raw(), c.product) << c.a << " * " << c.b;
    EXPECT_EQ((R(c.a) / R(c.b)).Raw(), c.quotient) << c.a << " / " << c.b;
  }
}

TEST(CurrencyArithmetic, QuotientTiesAndErrors) {
  // 0.0001 / 2 is half a ten-thousandth: the tie goes to the even 0.
  EXPECT_EQ((R(1) / Currency(2)).Raw(), 0);
  // 3 * 10000 / 20000 is 1.5 and goes to 2, while 5 gives 2.5 and also goes to 2. The sign plays
  // no part in choosing the even neighbour: -5 gives -2.
  EXPECT_EQ((R(3) / Currency(2)).Raw(), 2);
  EXPECT_EQ((R(5) / Currency(2)).Raw(), 2);
  EXPECT_EQ((R(-5) / Currency(2)).Raw(), -2);
  EXPECT_EQ((R(-7) / Currency(-2)).Raw(), 4);

  // The dividend decides the exception: a nonzero amount over zero raises EZeroDivide, zero over
  // zero raises EInvalidOp, as floating point tells infinity from NaN.
  EXPECT_EQ(MessageOf<EZeroDivide>([] { R(1) / R(0); }), "Division by zero");
  EXPECT_EQ(MessageOf<EInvalidOp>([] { R(0) / R(0); }), "Invalid floating point operation");
  EXPECT_THROW(R(MaxRaw) * Currency(2), EOverflow);
  EXPECT_THROW(R(MinRaw) * Currency(-1), EOverflow);
  EXPECT_THROW(R(MinRaw) / Currency(-1), EOverflow);
  // Dividing by 0.5 doubles the amount, so a quotient can leave the range as well as a product.
  EXPECT_THROW(R(MaxRaw) / R(5000), EOverflow);  // by 0.5
  // Products far beyond 64 bits are still seen, not wrapped.
  EXPECT_THROW(R(MaxRaw) * R(MaxRaw), EOverflow);
  // A tiny quotient by a huge amount rounds to zero without trouble.
  EXPECT_EQ((R(1) / R(MaxRaw)).Raw(), 0);
}

// An integer operand is a plain count: it multiplies or divides the raw value directly, with no
// factor of 10000. R(12345) * 3 is simply 37035.
TEST(CurrencyArithmetic, TimesAndByCounts) {
  EXPECT_EQ((R(12345) * 3).Raw(), 37035);
  EXPECT_EQ((3 * R(12345)).Raw(), 37035);
  // This count is larger than the largest whole Currency, 922337203685477. Converting it to
  // Currency before multiplying would raise EOverflow although the product fits.
  EXPECT_EQ((R(1) * 1000000000000000000LL).Raw(), 1000000000000000000LL);
  EXPECT_EQ((R(10000) / 4).Raw(), 2500);
  EXPECT_EQ((R(10000) / 3).Raw(), 3333);
  // Division by a count rounds as the other quotients do: 5 / 2 is 2.5 and gives 2, 7 / 2 is 3.5
  // and gives 4.
  EXPECT_EQ((R(5) / 2).Raw(), 2);
  EXPECT_EQ((R(7) / 2).Raw(), 4);
  EXPECT_EQ((R(7) / -2).Raw(), -4);
  // In steps: 10 * 3 / 4 is 7.5, raw 75000; times 2 and divided by 3 it is 5, raw 50000.
  Currency c = Currency(10);
  c *= 3;
  c /= 4;
  EXPECT_EQ(c.Raw(), 75000);
  c *= Currency(2);
  c /= Currency(3);
  EXPECT_EQ(c.Raw(), 50000);

  EXPECT_THROW(R(2) * MaxRaw, EOverflow);
  EXPECT_THROW(R(MinRaw) / -1, EOverflow);
  EXPECT_THROW(R(1) / 0, EZeroDivide);
  EXPECT_THROW(R(0) / 0, EInvalidOp);
}

TEST(CurrencyArithmetic, ComparisonsAndWholeParts) {
  EXPECT_TRUE(R(1) > R(0));
  EXPECT_TRUE(R(-1) < R(0));
  EXPECT_TRUE(Currency(5) == 5);
  // 5.0001 against 5: the comparison must use the ten-thousandths, since the whole parts are
  // equal.
  EXPECT_TRUE(R(50001) > 5);
  EXPECT_TRUE(MinCurrency < MaxCurrency);
  EXPECT_EQ(MaxCurrency.Raw(), MaxRaw);
  EXPECT_EQ(MinCurrency.Raw(), MinRaw);

  struct Case {
    Int64 raw, round, trunc;
  };
  const Case cases[] = {
      {25000, 2, 2},   {35000, 4, 3},   {-25000, -2, -2}, {-35000, -4, -3}, {25001, 3, 2},
      {-5000, 0, 0},   {15000, 2, 1},   {-29999, -3, -2}, {0, 0, 0},
      {MaxRaw, 922337203685478LL, 922337203685477LL},
      {MinRaw, -922337203685478LL, -922337203685477LL},
  };
  // Round sends halves to the even whole number, so 2.5 gives 2 and 3.5 gives 4; Trunc drops the
  // fraction towards zero, so -2.9999 gives -2. Rounding MaxRaw yields 922337203685478, which is
  // outside the range of Currency, so the result has to be a plain integer.
  for (const Case& c : cases) {
    EXPECT_EQ(Round(R(c.raw)), c.round) << c.raw;
    EXPECT_EQ(Trunc(R(c.raw)), c.trunc) << c.raw;
  }
}

TEST(CurrencyText, CurrToStrIsTheShortExactForm) {
  struct Case {
    Int64 raw;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {15000, "1.5"},
      {-1, "-0.0001"},
      {1000000, "100"},
      {12345678900LL, "1234567.89"},
      {10, "0.001"},
      {MaxRaw, "922337203685477.5807"},
      {MinRaw, "-922337203685477.5808"},
  };
  // Trailing zeros of the four decimals are dropped, and the separator goes with them when nothing
  // is left: raw 1000000 is 100.0000 and prints as 100.
  for (const Case& c : cases) EXPECT_EQ(CurrToStr(R(c.raw)), c.text);
  // The separator is read from the global settings when the call is made, so the change takes
  // effect at once.
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(CurrToStr(R(15000)), "1,5");
}

// Formatting rounds halves away from zero, unlike the arithmetic: 2.5 with no decimals prints as
// 3, where Round gives 2. ffGeneral pays no heed to digits in these rows and prints the exact
// short form. ffExponent writes 19 significant digits, and digits sets the width of the exponent:
// 2 gives E+00, 3 gives E-004.
TEST(CurrencyText, CurrToStrFFormats) {
  struct Case {
    Int64 raw;
    TFloatFormat format;
    Integer digits;
    const char* text;
  };
  const Case cases[] = {
      {10050, ffFixed, 2, "1.01"},  // exact 1.005: half away from zero, unlike the double
      {1250, ffFixed, 2, "0.13"},
      {-1250, ffFixed, 2, "-0.13"},
      {-10, ffFixed, 2, "0.00"},  // rounds to zero: no minus sign
      {15000, ffFixed, 0, "2"},
      {25000, ffFixed, 0, "3"},
      {15000, ffFixed, 6, "1.500000"},
      {MaxRaw, ffFixed, 4, "922337203685477.5807"},
      {MaxRaw, ffFixed, 2, "922337203685477.58"},
      {12345678910LL, ffNumber, 2, "1,234,567.89"},
      {MaxRaw, ffNumber, 4, "922,337,203,685,477.5807"},
      {-9990000, ffNumber, 0, "-999"},
      {12345000, ffCurrency, 2, "$1,234.50"},
      {-12345000, ffCurrency, 2, "($1,234.50)"},
      {15000, ffGeneral, 0, "1.5"},
      {-1, ffGeneral, 7, "-0.0001"},
      {15000, ffExponent, 2, "1.500000000000000000E+00"},
      {-1, ffExponent, 3, "-1.000000000000000000E-004"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CurrToStrF(R(c.raw), c.format, c.digits), c.text) << c.raw << " " << c.format;

  // Here the symbol follows the amount after a space, and the negative pattern uses a minus sign
  // instead of brackets. The thousand separator is a two-byte character in UTF-8, so it must be
  // written as a character and not as one byte.
  FormatSettings.CurrencyString = "EUR";
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.NegCurrFormat = 8;
  FormatSettings.ThousandSeparator = U'\u00A0';
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(CurrToStrF(R(12345000), ffCurrency, 2), "1\u00A0234,50 EUR");
  EXPECT_EQ(CurrToStrF(R(-12345000), ffCurrency, 2), "-1\u00A0234,50 EUR");
}

// The text is not routed through a float. The exponent moves the decimal point first and only then
// is the fifth decimal judged: 92233720368547.75807e1 is exactly MaxRaw. A nonzero digit far
// behind a half breaks the tie, so 0.000050001 gives 1 while 0.00005 gives 0. A zero stays zero
// whatever its exponent, even one too large for 32 bits.
TEST(CurrencyText, StrToCurrParsesExactly) {
  struct Case {
    const char* text;
    Int64 raw;
  };
  const Case cases[] = {
      {"1.5", 15000},
      {"-0.0001", -1},
      {"  42  ", 420000},
      {"+7", 70000},
      {".5", 5000},
      {"5.", 50000},
      {"0", 0},
      {"-0", 0},
      {"1e3", 10000000},
      {"1.5E-2", 150},
      {"25e-5", 2},  // 0.00025: a tie, to the even 0.0002
      // More than four decimals: halves to even, anything above a half up.
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.00025", 2},
      {"0.000050001", 1},
      {"-0.00005", 0},
      {"-0.00015", -2},
      {"0.00004999999999999999999", 0},
      {"0.00000000000000000000001", 0},
      {"1e-10000", 0},
      {"0e99999999999", 0},
      {"000000000000000000000000001", 10000},
      {"922337203685477.5807", MaxRaw},
      {"-922337203685477.5808", MinRaw},
      {"922337203685477.58074999", MaxRaw},
      {"92233720368547.75807e1", MaxRaw},
      {"-922337203685477.58085", MinRaw},  // a tie onto the even edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToCurr(c.text).Raw(), c.raw) << c.text;
    Currency viaTry;
    EXPECT_TRUE(TryStrToCurr(c.text, viaTry)) << c.text;
    EXPECT_EQ(viaTry.Raw(), c.raw);
  }
}

TEST(CurrencyText, StrToCurrRejectsMalformedAndOutOfRange) {
  // The last two entries fail only after rounding. 922337203685477.58075 is a tie between an odd
  // MaxRaw and the even value above it, which is out of range; -922337203685477.58086 rounds to
  // one below MinRaw.
  const char* bad[] = {"",    " ",     "-",   "+",       "1.2.3",  "1,5",     "abc",
                       "1e",  "1e+",   "e5",  "$1",      "1 000",  "0x10",    "1.5x",
                       "inf", "--1",   "1e400", "922337203685478", "922337203685477.58075",
                       "-922337203685477.58086"};
  for (const char* text : bad) {
    EXPECT_THROW(StrToCurr(text), EConvertError) << text;
    // 99 shows that the output is untouched on failure, and -3 that StrToCurrDef falls back on its
    // default instead of raising.
    Currency untouched = R(99);
    EXPECT_FALSE(TryStrToCurr(text, untouched)) << text;
    EXPECT_EQ(untouched.Raw(), 99);
    EXPECT_EQ(StrToCurrDef(text, R(-3)).Raw(), -3);
  }
  EXPECT_EQ(StrToCurrDef("2.5", R(-3)).Raw(), 25000);
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToCurr("12x"); }),
            "'12x' is not a valid floating point value");
  // A user's percent sign reaches the message as it is.
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToCurr("5%s"); }),
            "'5%s' is not a valid floating point value");
}

TEST(CurrencyText, StrToCurrUsesTheDecimalSeparator) {
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(StrToCurr("1,25").Raw(), 12500);
  // The configured separator replaces the full stop; the two are not accepted side by side.
  EXPECT_THROW(StrToCurr("1.25"), EConvertError);
  FormatSettings.DecimalSeparator = U'\u00B7';  // two bytes in UTF-8
  EXPECT_EQ(StrToCurr("3\u00B775").Raw(), 37500);
  EXPECT_THROW(StrToCurr("3\xC2"), EConvertError);  // half a separator
}

TEST(CurrencyText, TextRoundTripsInSteps) {
  // 0.0001 steps around zero, around whole amounts and at both edges of the range.
  const Int64 starts[] = {-20, 9990, -10010, MaxRaw - 20, MinRaw};
  for (Int64 start : starts) {
    // The starts are chosen so that start + k stays in range: MaxRaw - 20 + 20 lands exactly on
    // MaxRaw, and the run from MinRaw only climbs.
    for (Int64 k = 0; k <= 20; ++k) {
      Currency c = R(start + k);
      EXPECT_EQ(StrToCurr(CurrToStr(c)).Raw(), c.Raw()) << CurrToStr(c);
      // Four fixed decimals show every ten-thousandth, so this form loses nothing either.
      EXPECT_EQ(StrToCurr(CurrToStrF(c, ffFixed, 4)).Raw(), c.Raw());
    }
  }
}

}  // namespace
