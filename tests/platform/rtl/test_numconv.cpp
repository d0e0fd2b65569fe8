/*
 * Checks conversions between text and integers, floating point values, Currency amounts and
 * Booleans. Parsers come in forms that must agree on what is valid: the Try form returns false and
 * leaves its output alone, the Def form returns a fallback, and the plain form raises
 * EConvertError with the text in its message. Formatting is covered by tables for FloatToStrF and
 * FormatFloat, with FloatToDecimal showing the digits and exponent of a rounded value. Separators
 * and currency layout come from the global FormatSettings, which some tests assign before they
 * convert. The last test joins both directions by reading written text back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"

namespace {

// Runs f and passes only if it raises EConvertError with exactly this message. An exception of an
// unrelated class is not caught here and goes on to the test framework.
template <class F>
void ExpectConvertError(F f, const String& message) {
  try {
    f();
    ADD_FAILURE() << "no EConvertError, expected: " << message;
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// ---- integers ----

TEST(IntConv, ToText) {
  EXPECT_EQ(IntToStr(0), "0");
  // Written as a subtraction because 2147483648 does not fit a 32-bit int: the direct literal
  // would have a wider type and could select another overload. The Int64 minimum below is built
  // the same way.
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(Int64(-9223372036854775807LL - 1)), "-9223372036854775808");
  EXPECT_EQ(IntToStr(4294967295u), "4294967295");
  EXPECT_EQ(IntToStr(size_t(18446744073709551615ull)), "18446744073709551615");
  EXPECT_EQ(IntToStr(static_cast<Word>(65535)), "65535");
  // The second argument is a minimum, not a limit: 255 is padded to six digits, while 0xABCDEF
  // keeps its six although two are asked for.
  EXPECT_EQ(IntToHex(255, 6), "0000FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  // A negative number shows the bit pattern of its own type, so the Integer -1 has eight digits
  // and the Int64 -1 sixteen.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(-1), 4), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(0x1234), 0), "1234");
}

TEST(IntConv, ParseValid) {
  struct TCase {
    const char* Text;
    Int64 Value;
  };
  // Leading spaces, a sign and the prefixes '$', 0x and 0X are accepted. Hexadecimal digits are
  // taken as a 32-bit pattern, which makes $FFFFFFFF read as -1, while a sign in front negates:
  // -$10 is -16.
  const std::vector<TCase> cases = {
      {"0", 0},          {"42", 42},           {"  42", 42},        {"+7", 7},
      {"-7", -7},        {"007", 7},           {"$FF", 255},        {"$ff", 255},
      {"0x1A", 26},      {"0X1a", 26},         {"-$10", -16},       {"2147483647", 2147483647},
      {"-2147483648", -2147483647LL - 1},      {"$FFFFFFFF", -1},   {"$80000000", -2147483647LL - 1},
  };
  for (const TCase& c : cases) {
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(c.Text, v)) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
    // Read as Int64, the same hexadecimal text has room to stay positive, so the expected value is
    // cut to its low 32 bits: -1 becomes 4294967295. The test for a leading '$' keeps "-$10" at
    // -16.
    EXPECT_EQ(StrToInt64(c.Text), c.Value < 0 && c.Text[0] == '$' ? c.Value & 0xFFFFFFFFLL : c.Value)
        << c.Text;
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), -9223372036854775807LL - 1);
  // Sixteen digits fill the Int64, so here the pattern wraps to -1 as eight digits do for Integer.
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("2147483648"), 2147483648LL);
}

TEST(IntConv, ParseInvalidRaises) {
  // Spaces are allowed in front but not behind, and a tab does not count as a space. "2147483648"
  // and "$100000000" are well formed but need more than 32 bits.
  const std::vector<const char*> texts = {"",     " ",    "12 ",  "1 2",  "-",   "+",    "$",
                                          "0x",   "12a",  "1.0",  "1e3",  "--1", "+-1",  "$G",
                                          "\t1",  "2147483648", "-2147483649", "$100000000",
                                          "\xff", "١"};
  for (const char* t : texts) {
    // 99 is a marker: finding it unchanged shows that the failed parse wrote nothing.
    Integer v = 99;
    EXPECT_FALSE(TryStrToInt(t, v)) << t;
    EXPECT_EQ(v, 99) << "a failed parse leaves the value alone: " << t;
    EXPECT_EQ(StrToIntDef(t, -5), -5) << t;
    ExpectConvertError([&] { StrToInt(t); }, Format("'%s' is not a valid integer value", {t}));
  }
  // The text must be judged by its full length. A parser that stopped at the NUL would see "1" and
  // accept it.
  const String withNul = String("1") + '\0' + "2";
  // Joined from Strings so that the NUL and the 2 after it are part of the expected message.
  ExpectConvertError([&] { StrToInt(withNul); }, "'" + withNul + "' is not a valid integer value");
  // The first two lie one beyond the ends of Int64, and the third needs 65 bits.
  for (const char* t : {"9223372036854775808", "-9223372036854775809", "$10000000000000000", "x"}) {
    Int64 v = 0;
    EXPECT_FALSE(TryStrToInt64(t, v)) << t;
    EXPECT_EQ(StrToInt64Def(t, 3), 3);
    ExpectConvertError([&] { StrToInt64(t); }, Format("'%s' is not a valid integer value", {t}));
  }
}

// ---- float parsing ----

TEST(FloatParse, Valid) {
  struct TCase {
    const char* Text;
    Extended Value;
  };
  // Unlike integers, floats may have spaces on both sides, and the digits before or after the
  // point may be left out. A number too small to hold, such as 1e-5000, becomes 0, whereas one too
  // large is an error.
  const std::vector<TCase> cases = {
      {"0", 0},          {"1.5", 1.5L},       {" -1.5 ", -1.5L},  {"+2", 2},
      {".5", 0.5L},      {"5.", 5},           {"1e3", 1000},      {"1E+3", 1000},
      {"2.5e-2", 0.025L}, {"-0", 0},          {"1e-5000", 0},     {"0.1", 0.1L},
      {"123456789012345678", 123456789012345678.0L},
  };
  for (const TCase& c : cases) {
    // Starts at a value that no row expects, so a parser that returned true without storing
    // anything would be noticed.
    Extended v = -1;
    EXPECT_TRUE(TextToFloat(c.Text, v)) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
    if (c.Value == 0) {
      // -0 and 0 compare equal, so only the sign bit can show a negative zero.
      EXPECT_FALSE(std::signbit(v)) << c.Text << " gives no negative zero";
    }
  }
  EXPECT_EQ(StrToFloat("-1.5"), -1.5L);
  // The special values FloatToStr writes read back.
  EXPECT_EQ(StrToFloat("INF"), HUGE_VALL);
  // Letter case does not matter for the special names.
  EXPECT_EQ(StrToFloat("-inf"), -HUGE_VALL);
  EXPECT_TRUE(std::isnan(StrToFloat("NAN")));
  Double d = 0;
  EXPECT_TRUE(TryStrToFloat("0.25", d));
  EXPECT_EQ(d, 0.25);
  // The Double form refuses a number that only Extended can hold instead of turning it into an
  // infinity.
  EXPECT_FALSE(TryStrToFloat("1e400", d)) << "beyond Double";
}

TEST(FloatParse, InvalidRaises) {
  // Thousand separators, currency signs and hexadecimal prefixes are for other routines and fail
  // here. "INFINITY" fails too, although "INF" is accepted.
  const std::vector<const char*> texts = {"",    " ",   "abc", "1,5", "1.2.3", "1e",  "1e+",
                                          "e5",  ".",   "-",   "1 000", "$10", "0x10", "1.5x",
                                          "1e5000", "--1", "INFINITY", "1.5\xff"};
  for (const char* t : texts) {
    Extended v = 7;
    EXPECT_FALSE(TryStrToFloat(t, v)) << t;
    // The 7 set above must survive the failed parse.
    EXPECT_EQ(v, 7) << t;
    EXPECT_EQ(StrToFloatDef(t, 3), 3) << t;
    ExpectConvertError([&] { StrToFloat(t); }, Format("'%s' is not a valid floating point value", {t}));
  }
}

// Only the separator set at the moment is accepted, so "1.5" stops being a number once ',' is in
// force.
TEST(FloatParse, UsesTheDecimalSeparatorSetting) {
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  Extended scratch;
  EXPECT_FALSE(TryStrToFloat("1.5", scratch));
  FormatSettings.DecimalSeparator = U'\u066b';  // a separator of two bytes
  EXPECT_EQ(StrToFloat("2\u066b25"), 2.25L);
  // \xd9 is just the first byte of the separator. A match on that byte alone would wrongly accept
  // the text.
  EXPECT_FALSE(TryStrToFloat("2\xd9", scratch));
}

TEST(FloatParse, IgnoresTheProcessLocale) {
  // Whatever locale the process runs in, the text means the same.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The string that setlocale returns may be overwritten by the next call, so it is copied before
  // the locale is switched.
  String saved = old ? old : "C";
  // Both locales write a decimal comma, which would change the results of C library conversions
  // that follow the locale. The French one is tried only if the German one cannot be set.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_EQ(StrToFloat("1.25"), 1.25L);
  EXPECT_EQ(FloatToStr(1.25), "1.25");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1), "1,234.5");
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) GTEST_LOG_(INFO) << "no German or French locale installed; checked under C only";
}

// ---- float formatting ----

struct TFloatCase {
  Extended Value;
  TFloatFormat Format;
  // Precision counts significant digits. Digits depends on the format: the least number of
  // exponent digits for ffGeneral and ffExponent, the number of decimals for ffFixed, ffNumber and
  // ffCurrency.
  Integer Precision, Digits;
  const char* Expected;
};

TEST(FloatToStrF, Table) {
  // Doubles that look like ties often are not: 1.005 is stored slightly below that value and gives
  // "1.00", while 0.125 is exact and gives "0.13". Rounding comes before grouping, so -999.5
  // without decimals becomes "-1,000". A result of zero drops its sign, and with it the
  // parentheses of a negative currency amount.
  const std::vector<TFloatCase> cases = {
      // General: 15 digits, fixed while integer digits fit and the value is >= 0.0001.
      {0.1, ffGeneral, 15, 0, "0.1"},
      {1.0 / 3, ffGeneral, 15, 0, "0.333333333333333"},
      {2.0 / 3, ffGeneral, 15, 0, "0.666666666666667"},
      {100, ffGeneral, 15, 0, "100"},
      {-1.5, ffGeneral, 15, 0, "-1.5"},
      {123456789012345.0, ffGeneral, 15, 0, "123456789012345"},
      {1234567890123456.0, ffGeneral, 15, 0, "1.23456789012346E15"},
      {1e20, ffGeneral, 15, 0, "1E20"},
      {1.5e20, ffGeneral, 15, 2, "1.5E20"},
      {1.5e-20, ffGeneral, 15, 4, "1.5E-0020"},
      {0.0001, ffGeneral, 15, 0, "0.0001"},
      {0.00001, ffGeneral, 15, 0, "1E-5"},
      {0.000123, ffGeneral, 15, 0, "0.000123"},
      {999999999999999.9, ffGeneral, 15, 0, "1E15"},
      {0.5, ffGeneral, 1, 0, "0.5"},
      {2.5, ffGeneral, 1, 0, "3"},
      {-0.0, ffGeneral, 15, 0, "0"},
      {0, ffGeneral, 15, 0, "0"},
      // Extended precision is capped at 18 digits; a double shows its binary error there.
      {0.1, ffGeneral, 40, 4, "0.100000000000000006"},
      {0.1L, ffGeneral, 40, 4, "0.1"},
      {1.0L / 3, ffGeneral, 18, 0, "0.333333333333333333"},
      {123456789012345678.0L, ffGeneral, 18, 0, "123456789012345678"},
      {1234567890123456789.0L, ffGeneral, 18, 0, "1.23456789012345679E18"},
      // Exponent: Precision digits in all, sign and at least Digits exponent digits.
      {1000, ffExponent, 15, 3, "1.00000000000000E+003"},
      {-0.00012346, ffExponent, 4, 2, "-1.235E-04"},
      {0, ffExponent, 3, 0, "0.00E+0"},
      {5, ffExponent, 1, 1, "5E+0"},
      {1e300, ffExponent, 2, 4, "1.0E+0300"},
      // Fixed, rounding half away from zero on the 18-digit decimal value.
      {0.125, ffFixed, 15, 2, "0.13"},
      {-0.125, ffFixed, 15, 2, "-0.13"},
      {1.005, ffFixed, 15, 2, "1.00"},
      {2.5, ffFixed, 15, 0, "3"},
      {0.5, ffFixed, 15, 0, "1"},
      {0.4, ffFixed, 15, 0, "0"},
      {9.995, ffFixed, 15, 2, "9.99"},
      {9.9951, ffFixed, 15, 2, "10.00"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {-0.0, ffFixed, 15, 2, "0.00"},
      {1.5, ffFixed, 15, 25, "1.500000000000000000"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {1234567.125, ffFixed, 5, 2, "1.2346E6"},
      // Number and currency add separators.
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-999.5, ffNumber, 15, 0, "-1,000"},
      {123, ffNumber, 15, 1, "123.0"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
      {-0.001, ffCurrency, 15, 2, "$0.00"},
  };
  for (const TFloatCase& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), c.Expected)
        << static_cast<double>(c.Value) << " format " << c.Format << " " << c.Precision << "," << c.Digits;
}

TEST(FloatToStrF, SpecialValues) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  // The special names replace the whole result, so even ffCurrency adds no currency sign or
  // parentheses to them.
  for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency}) {
    EXPECT_EQ(FloatToStrF(inf, f, 15, 2), "INF");
    EXPECT_EQ(FloatToStrF(-inf, f, 15, 2), "-INF");
    EXPECT_EQ(FloatToStrF(nan, f, 15, 2), "NAN");
  }
  EXPECT_EQ(FloatToStr(inf), "INF");
  EXPECT_EQ(FormatFloat("0.00", -inf), "-INF");
}

TEST(FloatToStrF, CurrencyFormats) {
  struct TCase {
    Byte Positive, Negative;
    const char* Pos;
    const char* Neg;
  };
  // The numbers pick where sign, space and currency text go. Only 0 to 3 exist for positive
  // amounts, so later rows keep 0 there while the negative layouts run up to 15. In the last row 9
  // and 99 are out of range and act as 0.
  const std::vector<TCase> cases = {
      {0, 0, "$1.50", "($1.50)"},   {1, 1, "1.50$", "-$1.50"},   {2, 2, "$ 1.50", "$-1.50"},
      {3, 3, "1.50 $", "$1.50-"},   {0, 4, "$1.50", "(1.50$)"},  {0, 5, "$1.50", "-1.50$"},
      {0, 6, "$1.50", "1.50-$"},    {0, 7, "$1.50", "1.50$-"},   {0, 8, "$1.50", "-1.50 $"},
      {0, 9, "$1.50", "-$ 1.50"},   {0, 10, "$1.50", "1.50 $-"}, {0, 11, "$1.50", "$ 1.50-"},
      {0, 12, "$1.50", "$ -1.50"},  {0, 13, "$1.50", "1.50- $"}, {0, 14, "$1.50", "($ 1.50)"},
      {0, 15, "$1.50", "(1.50 $)"}, {9, 99, "$1.50", "($1.50)"},
  };
  for (const TCase& c : cases) {
    FormatSettings.CurrencyFormat = c.Positive;
    FormatSettings.NegCurrFormat = c.Negative;
    // int() makes the stream print a number, since a Byte could be printed as a character.
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2), c.Pos) << int(c.Positive);
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2), c.Neg) << int(c.Negative);
  }
}

TEST(FloatToStrF, SeparatorsAreCharacters) {
  FormatSettings.DecimalSeparator = U',';
  // This separator takes two bytes in UTF-8 and has to be inserted whole between groups.
  FormatSettings.ThousandSeparator = U'\u00a0';
  FormatSettings.CurrencyString = "EUR";
  FormatSettings.CurrencyFormat = 3;
  EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 2), "1\u00a0234\u00a0567,50");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "1\u00a0234,50 EUR");
  EXPECT_EQ(FloatToStr(-0.25), "-0,25");
  // The decimal separator applies to the exponent form as well.
  EXPECT_EQ(FloatToStrF(1500, ffExponent, 3, 2), "1,50E+03");
  FormatSettings.ThousandSeparator = 0;  // none
  EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 1), "1234567,5");
}

TEST(FloatToText, CurrencyIsExact) {
  // The largest Currency. Its raw value counts ten-thousandths, so it stands for
  // 922337203685477.5807, whose 19 digits are one more than the float formats give.
  const Currency max = Currency::FromRaw(9223372036854775807LL);
  EXPECT_EQ(FloatToText(max, ffGeneral, 19, 0), "922337203685477.5807");
  EXPECT_EQ(FloatToText(max, ffFixed, 19, 2), "922337203685477.58");
  EXPECT_EQ(FloatToText(Currency::FromRaw(-5), ffFixed, 19, 4), "-0.0005");
  // Raw -5 is -0.0005, a tie at three decimals that goes away from zero to -0.001. Raw -4 falls
  // short of the tie and becomes an unsigned 0.000.
  EXPECT_EQ(FloatToText(Currency::FromRaw(-5), ffFixed, 19, 3), "-0.001");
  EXPECT_EQ(FloatToText(Currency::FromRaw(-4), ffFixed, 19, 3), "0.000");
  EXPECT_EQ(FloatToText(Currency::FromRaw(15000), ffNumber, 19, 2), "1.50");
  EXPECT_EQ(FloatToText(Currency::FromRaw(12345678900000), ffCurrency, 19, 2), "$1,234,567,890.00");
  // Zero still fills the precision: five digits in all are one before the point and four after it.
  EXPECT_EQ(FloatToText(Currency::FromRaw(0), ffExponent, 5, 2), "0.0000E+00");
  EXPECT_EQ(FormatCurr("#,##0.0000", max), "922,337,203,685,477.5807");
  // Raw 125 is 0.0125, which rounds down to 0.01.
  EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(125)), "0.01");
}

TEST(FloatToDecimal, DigitsAndExponent) {
  // One record serves the whole test, so a call must overwrite what the previous one left, such as
  // Negative being true before -0.004 is converted.
  TFloatRec r;
  FloatToDecimal(r, 123.456L, 18, 2);
  // Digits holds no point and Exponent says where it belongs, as in 0.12346 times 10 to the power
  // 3, which is 123.46.
  EXPECT_EQ(r.Digits, "12346");
  EXPECT_EQ(r.Exponent, 3);
  EXPECT_FALSE(r.Negative);
  FloatToDecimal(r, -0.0096L, 18, 2);
  // -0.0096 rounds to -0.01 at two decimals, which is 0.1 times 10 to the power -1. Trailing zeros
  // are not kept.
  EXPECT_EQ(r.Digits, "1");
  EXPECT_EQ(r.Exponent, -1);
  EXPECT_TRUE(r.Negative);
  FloatToDecimal(r, -0.004L, 18, 2);
  EXPECT_EQ(r.Digits, "");
  EXPECT_FALSE(r.Negative) << "a zero is never negative";
  FloatToDecimal(r, std::numeric_limits<Extended>::infinity(), 18, 2);
  // Infinity is marked by a reserved Exponent, so a caller has to test for it before using
  // Exponent as a position.
  EXPECT_EQ(r.Exponent, FloatRecInf);
  // 9999 decimals are far more than a Currency has, so nothing is rounded: raw -123456 is -12.3456
  // and keeps its six digits.
  FloatToDecimal(r, Currency::FromRaw(-123456), 19, 9999);
  EXPECT_EQ(r.Digits, "123456");
  EXPECT_EQ(r.Exponent, 2);
  EXPECT_TRUE(r.Negative);
}

// ---- picture formats ----

TEST(FormatFloat, Pictures) {
  struct TCase {
    const char* Format;
    Extended Value;
    const char* Expected;
  };
  // '0' always shows a digit and '#' only a needed one, so 0.5 under "#.##" is ".5" and 0 under
  // "#" is empty. In exponent pictures the digits before the point set the size of the mantissa:
  // 1234 under "00.0E+0" is 12.3E+2. "E-" writes a sign only for negative exponents, and '%' is
  // plain text that does not multiply the value.
  const std::vector<TCase> cases = {
      {"0", 1234.5, "1235"},
      {"0", -0.4, "0"},
      {"0.00", 1.005, "1.00"},
      {"0.00", 0.125, "0.13"},
      {"0.00", -1.5, "-1.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", -1234567, "-1,234,567"},
      {"#,##0", 12, "12"},
      {"000,000", 1234, "001,234"},
      {"0.00,", 1234567, "1,234,567.00"},  // a ',' after the point also switches separators on
      {"0.00,", 1234.5, "1,234.50"},
      {"0,.00", 1234.5, "1,234.50"},
      {"0.0,0", 1234567.891, "1,234,567.89"},  // wherever it stands in the decimals
      {"#.##", 0.5, ".5"},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1.5"},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.256, "1.26"},
      {"#", 0, ""},
      {"#.##", 0, ""},
      {"00000", 42, "00042"},
      {"0", 123456, "123456"},  // digits beyond the placeholders still show
      {".00", 12.5, "12.50"},
      {"0.00E+00", 1234, "1.23E+03"},
      {"0.00E+00", 0.001234, "1.23E-03"},
      {"0.00E-00", 1234, "1.23E03"},
      {"0.00e-0", 0.001234, "1.23e-3"},
      {"00.0E+0", 1234, "12.3E+2"},
      {"0.0E+0000", 0, "0.0E+0000"},
      {"0.00E+00", -1234, "-1.23E+03"},
      {"'Total: '0.00", 5, "Total: 5.00"},
      {"0.00\" kg\"", 2.5, "2.50 kg"},
      {"0.00 'E+'", 2.5, "2.50 E+"},  // quoted text is not a format
      {"$#,##0.00", -5, "-$5.00"},
      {"0%", 50, "50%"},
      {"0", 1e25, "1E25"},  // more than 18 integer digits: general form
      {"#,##0.00", 1e17, "100,000,000,000,000,000.00"},
      {"", 2.5, "2.5"},
      {"", 1.0 / 3, "0.333333333333333"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Expected) << c.Format << " " << static_cast<double>(c.Value);
}

// Up to three sections, split by ';', serve positive, negative and zero values. The choice depends
// on the rounded value: -0.001 is negative but shows as 0.00, so it takes the zero section, or the
// positive one if there is none.
TEST(FormatFloat, Sections) {
  struct TCase {
    const char* Format;
    Extended Value;
    const char* Expected;
  };
  // The negative section gets no automatic minus, so the '-' in the "-0" section is what produces
  // "-3". The fourth section of that row is not used.
  const std::vector<TCase> cases = {
      {"0.00;(0.00);'zero'", 5, "5.00"},
      {"0.00;(0.00);'zero'", -5, "(5.00)"},  // no minus sign in the negative section
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", -0.001, "zero"},  // rounds to zero: the zero section
      {"0.00;(0.00);'zero'", 0.004, "zero"},
      {"0.00;(0.00)", 0, "0.00"},
      {"0.00;(0.00)", -0.001, "0.00"},  // rounds to zero, no zero section: the positive one
      {"0.00;;'zero'", -5, "-5.00"},  // an empty negative section: the positive one with a sign
      {"0.00;(0.00);", 0, "0.00"},    // an empty zero section: the positive one
      {"0.0", -0.01, "0.0"},          // rounds to zero: no minus sign
      {"0;-0;0;extra", -3, "-3"},
      {"'a;b'0;'neg'0", -3, "neg3"},  // a quoted ';' does not split
      {"#,##0.00;[#,##0.00]", -1234.5, "[1,234.50]"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Expected) << c.Format << " " << static_cast<double>(c.Value);
}

// A picture is written with '.' and ',' whatever the settings are; these mark places, and the
// configured separators appear only in the output. The empty picture follows the settings too.
TEST(FormatFloat, Settings) {
  FormatSettings.DecimalSeparator = U',';
  FormatSettings.ThousandSeparator = U'\u00a0';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1\u00a0234\u00a0567,89");
  EXPECT_EQ(FormatFloat("0.0E+00", 1500), "1,5E+03");
  EXPECT_EQ(FormatFloat("", 0.5), "0,5");
}

// ---- Booleans ----

TEST(BoolConv, ToAndFromText) {
  // As a number, true is -1. The second argument asks for words instead.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
  struct TCase {
    const char* Text;
    bool Value;
  };
  // Text that is not one of the two words is read as a number, and anything but zero counts as
  // true. Spaces are fine around a number, as in " 0 ", but not around a word, as " True" below
  // shows.
  for (const TCase& c : std::vector<TCase>{{"True", true}, {"TRUE", true}, {"false", false},
                                            {"-1", true}, {"0", false}, {"1", true},
                                            {"2.5", true}, {" 0 ", false}, {"0.0", false}}) {
    // Starts as the opposite of the expected value, so a call that returns true without storing a
    // result is caught.
    bool v = !c.Value;
    EXPECT_TRUE(TryStrToBool(c.Text, v)) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
    EXPECT_EQ(StrToBool(c.Text), c.Value) << c.Text;
  }
  // "NAN" is valid for StrToFloat but is neither zero nor nonzero in a useful sense, and it is
  // refused here.
  for (const char* t : {"", "yes", "T", "Truex", " True", "NAN"}) {
    bool v = true;
    EXPECT_FALSE(TryStrToBool(t, v)) << t;
    // Both fallbacks are tried, which shows that the answer comes from the argument and is not
    // fixed.
    EXPECT_TRUE(StrToBoolDef(t, true)) << t;
    EXPECT_FALSE(StrToBoolDef(t, false)) << t;
    ExpectConvertError([&] { StrToBool(t); }, Format("'%s' is not a valid boolean value", {t}));
  }
}

TEST(FloatRoundTrip, FifteenDigitsReadBack) {
  // What FloatToStr writes, StrToFloat reads back to the same 15 digits.
  for (Extended v : {0.1L, -2.5L, 1e-10L, 123456.789L, 1e100L, 6.02214076e23L}) {
    Extended back = StrToFloat(FloatToStr(v));
    // The texts are compared and not the values, because 15 digits cannot carry the full precision
    // of an Extended. The ratio below only has to be close to 1.
    EXPECT_EQ(FloatToStr(back), FloatToStr(v));
    EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-14);
  }
}

}  // namespace
