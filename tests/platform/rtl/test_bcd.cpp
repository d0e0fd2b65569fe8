// TBcd: the packed record, exact text conversions, currency, double and integer conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/bcd.h"
#include "platform/rtl/formatsettings.h"

namespace {

// A record built by hand: digits as text, places, sign.
TBcd Raw(const char* digits, Byte places, bool negative = false) {
  // The digits are added with |= and whole records are compared byte by byte, so both rely on the
  // new record starting as zeros.
  TBcd b;
  Integer n = static_cast<Integer>(std::strlen(digits));
  b.Precision = static_cast<Byte>(n);
  // The low bits hold the number of decimal places and the top bit the sign: two places and
  // negative give 0x82.
  b.SignSpecialPlaces = static_cast<Byte>(places | (negative ? 0x80 : 0));
  for (Integer i = 0; i < n; ++i) {
    Byte nibble = static_cast<Byte>(digits[i] - '0');
    // Two digits share a byte, the first in the high half. "125" becomes 0x12, 0x50, with the
    // unused half left zero.
    b.Fraction[i / 2] |= static_cast<Byte>(i % 2 == 0 ? nibble << 4 : nibble);
  }
  return b;
}

// Stricter than BcdCompare: 1.5 and 1.50 are equal in value but differ here, and so would records
// with leftovers in unused digits.
bool SameBytes(const TBcd& a, const TBcd& b) { return std::memcmp(&a, &b, sizeof(TBcd)) == 0; }

TEST(BcdRecord, LayoutOfBuiltRecords) {
  // One byte of precision, one for sign and places, and 32 bytes for 64 digits at two per byte.
  EXPECT_EQ(sizeof(TBcd), 34u);
  TBcd zero{};
  EXPECT_TRUE(SameBytes(NullBcd, zero));

  struct Case {
    const char* text;
    const char* digits;
    Byte places;
    bool negative;
  };
  // Zeros before the number are dropped, zeros after the point are kept, and a zero loses its
  // sign. There are never fewer digits than places, so -0.05 is stored as "05" with two places.
  // Plain "0" is stored as one digit, unlike NullBcd, which has none.
  const Case cases[] = {
      {"12.5", "125", 1, false},  {"-0.05", "05", 2, true},  {"0", "0", 0, false},
      {"0.5", "5", 1, false},     {"1.50", "150", 2, false}, {"007", "7", 0, false},
      {"-0", "0", 0, false},      {"0.00", "00", 2, false},  {"-1234567", "1234567", 0, true},
  };
  for (const Case& c : cases) {
    TBcd b = StrToBcd(c.text);
    EXPECT_TRUE(SameBytes(b, Raw(c.digits, c.places, c.negative))) << c.text;
  }
  TBcd b = StrToBcd("12.5");
  EXPECT_EQ(b.Precision, 3);
  EXPECT_EQ(b.SignSpecialPlaces, 1);
  EXPECT_EQ(b.Fraction[0], 0x12);
  EXPECT_EQ(b.Fraction[1], 0x50);
  EXPECT_EQ(StrToBcd("-0.05").SignSpecialPlaces, 0x82);
}

TEST(BcdText, RoundTripsThroughText) {
  // 64 digits fill the record completely, and 63 is the highest number of decimal places. The
  // malformed cases further down go one past each limit.
  const String sixtyFour = "1234567890123456789012345678901234567890123456789012345678901234";
  const String places63 = "0." + String(62, '0') + "1";
  struct Case {
    String in, out;
  };
  // Output drops zeros at the end of the fraction, although the record keeps them, and puts a zero
  // before a bare point. Zeros at the end of a whole number stay, as in 100.
  const Case cases[] = {
      {"0", "0"},
      {"1", "1"},
      {"-1", "-1"},
      {"12.5", "12.5"},
      {"0.5", "0.5"},
      {"-0.05", "-0.05"},
      {"1.50", "1.5"},
      {"100", "100"},
      {"007.0700", "7.07"},
      {"-0", "0"},
      {"-0.000", "0"},
      {"+3", "3"},
      {".5", "0.5"},
      {"5.", "5"},
      {"  12 ", "12"},
      {sixtyFour, sixtyFour},
      {"-" + sixtyFour.substr(0, 30) + "." + sixtyFour.substr(30), "-" + sixtyFour.substr(0, 30) + "." + sixtyFour.substr(30)},
      {places63, places63},
      {"1." + String(70, '0'), "1"},   // surplus zeros after the point are dropped
      {String(80, '0') + "42", "42"},  // and zeros before the number do not count
  };
  for (const Case& c : cases) {
    TBcd b;
    ASSERT_TRUE(TryStrToBcd(c.in, b)) << c.in;
    EXPECT_EQ(BcdToStr(b), c.out) << c.in;
    // Shown text must read back to the same text, so converting a second time changes nothing.
    EXPECT_EQ(BcdToStr(StrToBcd(BcdToStr(b))), c.out);
  }
  EXPECT_EQ(BcdToStr(NullBcd), "0");
}

TEST(BcdText, MalformedTextRaises) {
  // One digit more than a record holds; the next line has 64 decimal places, one more than
  // allowed.
  const String tooLong = String(65, '7');
  const String tooManyPlaces = "0." + String(63, '0') + "1";
  const String bad[] = {"",   "-",   ".",   "+.",  "1.2.3", "1e5",   "abc",  "1,5",
                        "1 2", "--1", "1-",  "0x1", "\xFF", tooLong, tooManyPlaces, "12%s"};
  for (const String& text : bad) {
    EXPECT_THROW(StrToBcd(text), EConvertError) << text;
    // Starts with a recognisable value, since a failed TryStrToBcd must leave its output argument
    // as it was.
    TBcd untouched = IntegerToBcd(9);
    EXPECT_FALSE(TryStrToBcd(text, untouched)) << text;
    EXPECT_EQ(BcdToStr(untouched), "9");
  }
  try {
    // The percent sign shows that the text is put into the message as it is and never read as a
    // format itself.
    StrToBcd("12%s");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12%s' is not a valid BCD value");
  }
}

TEST(BcdText, DecimalSeparatorIsTheSettingsOne) {
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(BcdToStr(StrToBcd("-3,25")), "-3,25");
  // The separator in the settings replaces the point; it isn't accepted in addition to it.
  EXPECT_THROW(StrToBcd("3.25"), EConvertError);
  // The separator is one character but not one byte, so parsing and output can't treat it as a
  // single char.
  FormatSettings.DecimalSeparator = U'\u066B';  // Arabic decimal separator, two UTF-8 bytes
  EXPECT_EQ(BcdToStr(StrToBcd("1\u066B5")), "1\u066B5");
}

TEST(BcdCurrency, CurrencyToBcd) {
  struct Case {
    // A raw currency value counts ten-thousandths, so 15000 is 1.5 and -1 is -0.0001.
    Int64 raw;
    Integer precision, decimals;
    const char* text;
    Word scale;
  };
  // Fewer than four decimals means rounding, with ties going to the even digit: 1.2250 becomes
  // 1.22, 1.2350 becomes 1.24 and 0.5 becomes 0. INT64_MAX with precision 19 just fits, having 15
  // whole digits and 4 decimals.
  const Case cases[] = {
      {15000, 32, 4, "1.5", 4},
      {0, 32, 4, "0", 4},
      {-1, 32, 4, "-0.0001", 4},
      {12345, 32, 2, "1.23", 2},
      {12250, 32, 2, "1.22", 2},   // tie to even
      {12350, 32, 2, "1.24", 2},   // tie to even
      {-12250, 32, 2, "-1.22", 2},
      {5000, 32, 0, "0", 0},       // 0.5 to even 0
      {15000, 32, 0, "2", 0},
      {15000, 32, 6, "1.5", 6},
      {INT64_MAX, 19, 4, "922337203685477.5807", 4},
      {INT64_MIN, 32, 4, "-922337203685477.5808", 4},
  };
  for (const Case& c : cases) {
    TBcd b;
    ASSERT_TRUE(CurrToBCD(Currency::FromRaw(c.raw), b, c.precision, c.decimals)) << c.raw;
    EXPECT_EQ(BcdToStr(b), c.text);
    // The scale is the one asked for, even where the digits are zeros: 1.5 with six decimals shows
    // as "1.5" but reports 6.
    EXPECT_EQ(BcdScale(b), c.scale);
    EXPECT_TRUE(SameBytes(CurrToBcd(Currency::FromRaw(c.raw), c.precision, c.decimals), b));
  }
  // The default shape is 32 digits with 4 places.
  EXPECT_EQ(BcdScale(CurrToBCD(Currency(3))), 4);
  // The whole part must fit Precision - Decimals digits.
  TBcd b = IntegerToBcd(1);
  // 12345 has five whole digits and 8 - 4 leaves room for four, so the call fails and b keeps its
  // 1. With precision 9 there is room for five.
  EXPECT_FALSE(CurrToBCD(Currency::FromRaw(123456789), b, 8, 4));  // 12345.6789
  EXPECT_EQ(BcdToStr(b), "1");
  EXPECT_TRUE(CurrToBCD(Currency::FromRaw(123456789), b, 9, 4));
  EXPECT_THROW(CurrToBCD(Currency::FromRaw(123456789), 8, 4), EBcdOverflowException);
  // Impossible shapes.
  EXPECT_FALSE(CurrToBCD(Currency(1), b, 0, 0));
  // Precision runs from 1 to 64 and Decimals from 0 to Precision; these calls step just outside
  // those limits.
  EXPECT_FALSE(CurrToBCD(Currency(1), b, 65, 4));
  EXPECT_FALSE(CurrToBCD(Currency(1), b, 4, 5));
  EXPECT_FALSE(CurrToBCD(Currency(1), b, 32, -1));
  try {
    // An impossible shape has its own message, apart from the overflow raised for an amount that
    // doesn't fit a valid one.
    CurrToBCD(Currency(1), 0, 0);
    FAIL();
  } catch (const EBcdException& e) {
    EXPECT_EQ(e.Message(), "Invalid BCD precision or scale");
  }
}

TEST(BcdCurrency, BcdToCurrencyIsExactOrRaises) {
  struct Case {
    const char* text;
    Int64 raw;
  };
  // Digits past the fourth place are rounded, ties to even. 1.00005 is 10000.5 units and goes to
  // 10000, 1.00015 is 10001.5 and goes to 10002. A single digit far to the right lifts
  // 1.000050000001 above the tie, so the whole tail has to be looked at.
  const Case cases[] = {
      {"0", 0},
      {"1.5", 15000},
      {"-0.0001", -1},
      {"1.00005", 10000},          // tie to even
      {"1.00015", 10002},          // tie to even
      {"1.000050000001", 10001},   // above the tie
      {"-1.00015", -10002},
      {"0.00004999999999999999999999", 0},
      {"922337203685477.5807", INT64_MAX},
      {"922337203685477.58074999", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
      {"0000000000000000000000000000000000000000000000000000000000012.5", 125000},
  };
  for (const Case& c : cases) {
    Currency cur;
    ASSERT_TRUE(BCDToCurr(StrToBcd(c.text), cur)) << c.text;
    EXPECT_EQ(cur.Raw(), c.raw) << c.text;
    EXPECT_EQ(BcdToCurr(StrToBcd(c.text)).Raw(), c.raw);
  }
  // The second amount is over only because of rounding: it lies half a unit above INT64_MAX, and
  // the even neighbour is one too large. The third is one unit below INT64_MIN.
  const char* over[] = {"922337203685477.5808", "922337203685477.58075", "-922337203685477.5809",
                        "1000000000000000", "123456789012345678901234567890"};
  for (const char* text : over) {
    Currency untouched = Currency(4);
    EXPECT_FALSE(BCDToCurr(StrToBcd(text), untouched)) << text;
    // Currency(4) is 40000 ten-thousandths, and the failed conversion has left it alone.
    EXPECT_EQ(untouched.Raw(), 40000);
    try {
      BCDToCurr(StrToBcd(text));
      ADD_FAILURE() << text;
    } catch (const EBcdOverflowException& e) {
      EXPECT_EQ(e.Message(), "BCD overflow");
    }
  }
  // Every amount comes back unchanged, the edges included.
  const Int64 raws[] = {0, 1, -1, 9999, -10001, 123456789012LL, INT64_MAX, INT64_MIN, INT64_MAX - 1};
  // The default shape leaves 32 - 4 = 28 whole digits and an Int64 amount needs at most 15, so no
  // raw value can overflow on the way.
  for (Int64 raw : raws) EXPECT_EQ(BCDToCurr(CurrToBCD(Currency::FromRaw(raw))).Raw(), raw) << raw;
}

TEST(BcdDouble, ToAndFromDouble) {
  struct ToDouble {
    const char* text;
    double value;
  };
  const ToDouble toDouble[] = {
      {"0", 0.0},
      {"0.1", 0.1},
      {"1.5", 1.5},
      {"-2.25", -2.25},
      {"-0.3", -0.3},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001", 1e-30},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: the tie goes to even
  };
  // Exact equality is meant: the result has to be the double nearest to the decimal text, the same
  // one the compiler picks for the literal.
  for (const ToDouble& c : toDouble) EXPECT_EQ(BcdToDouble(StrToBcd(c.text)), c.value) << c.text;
  EXPECT_EQ(BcdToDouble(NullBcd), 0.0);

  struct FromDouble {
    double value;
    String text;
  };
  // The record gets the shortest digits that identify the double, so 0.1 doesn't turn into its
  // long binary expansion, while 0.1 + 0.2 needs 17 digits to stay distinct from 0.3. Digits
  // beyond the 63rd place are then rounded, ties to even.
  const FromDouble fromDouble[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e20, "100000000000000000000"},
      {1.5e-10, "0.00000000015"},
      {123456.789, "123456.789"},
      {1e-70, "0"},                             // below the last of 63 places
      {5e-64, "0"},                             // half of the last place: to the even 0
      {1.5e-63, "0." + String(62, '0') + "2"},  // one and a half: to the even 2
      {9.999e63, "9999" + String(60, '0')},     // 64 digits
  };
  for (const FromDouble& c : fromDouble) EXPECT_EQ(BcdToStr(DoubleToBcd(c.value)), c.text) << c.value;
  // Negative zero must lose its sign here too, as it does when read from text.
  EXPECT_EQ(DoubleToBcd(-0.0).SignSpecialPlaces, 0);
  TBcd out;
  DoubleToBcd(2.5, out);
  EXPECT_EQ(BcdToStr(out), "2.5");

  // 1e64 has 65 digits, one more than fits. Infinities count as overflow as well, but NaN raises a
  // different exception.
  EXPECT_THROW(DoubleToBcd(1e64), EBcdOverflowException);
  EXPECT_THROW(DoubleToBcd(std::numeric_limits<double>::infinity()), EBcdOverflowException);
  EXPECT_THROW(DoubleToBcd(-std::numeric_limits<double>::infinity()), EBcdOverflowException);
  EXPECT_THROW(DoubleToBcd(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);

  // Doubles survive the trip through a record.
  const double values[] = {0.1, -0.7, 1.0 / 3, 2.0 / 3, 1e-20, 6.02214076e23, -123.456e-7,
                           std::numeric_limits<double>::max() / 1e250, 4503599627370497.0};
  // Compared without tolerance. The values are picked so that their digits fit within 64 digits
  // and 63 places; the scaled maximum, near 1.8e58, has 59.
  for (double v : values) EXPECT_EQ(BcdToDouble(DoubleToBcd(v)), v) << v;
}

TEST(BcdInteger, ToAndFromIntegers) {
  EXPECT_EQ(BcdToStr(IntegerToBcd(0)), "0");
  EXPECT_EQ(BcdToStr(IntegerToBcd(-42)), "-42");
  EXPECT_EQ(BcdToStr(IntegerToBcd(INT32_MIN)), "-2147483648");
  // The magnitude of INT64_MIN is one more than INT64_MAX, so it can't be had by negating within
  // Int64.
  EXPECT_EQ(BcdToStr(IntegerToBcd(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(BcdToStr(IntegerToBcd(INT64_MAX)), "9223372036854775807");
  EXPECT_TRUE(SameBytes(IntegerToBcd(7), StrToBcd("7")));

  struct Case {
    const char* text;
    Integer rounded, truncated;
  };
  // Without the second argument ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4;
  // with true the fraction is cut off towards zero. -2147483648.5 is still in range because its
  // even neighbour is INT32_MIN.
  const Case cases[] = {
      {"2.5", 2, 2},   {"3.5", 4, 3},   {"-2.5", -2, -2}, {"-3.5", -4, -3},
      {"2.9", 3, 2},   {"-2.9", -3, -2}, {"0.5", 0, 0},    {"2.50001", 3, 2},
      {"2147483647.4", INT32_MAX, INT32_MAX},             {"-2147483648.5", INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BcdToInteger(StrToBcd(c.text)), c.rounded) << c.text;
    EXPECT_EQ(BcdToInteger(StrToBcd(c.text), true), c.truncated) << c.text;
  }
  // The tie rounds up to the even 2147483648, which no longer fits. Truncated, the same value is
  // fine, so the range is judged after rounding.
  EXPECT_THROW(BcdToInteger(StrToBcd("2147483647.5")), EBcdOverflowException);
  EXPECT_EQ(BcdToInteger(StrToBcd("2147483647.5"), true), INT32_MAX);
  EXPECT_THROW(BcdToInteger(StrToBcd("-2147483649")), EBcdOverflowException);
  EXPECT_EQ(BcdToInt64(StrToBcd("-9223372036854775808")), INT64_MIN);
  // .49 rounds down and stays in range, while the .5 on the next line rounds to the even number
  // one above INT64_MAX.
  EXPECT_EQ(BcdToInt64(StrToBcd("9223372036854775807.49")), INT64_MAX);
  EXPECT_THROW(BcdToInt64(StrToBcd("9223372036854775807.5")), EBcdOverflowException);
  EXPECT_THROW(BcdToInt64(StrToBcd("99999999999999999999")), EBcdOverflowException);
}

TEST(BcdCompare, OrdersByValue) {
  struct Case {
    const char* a;
    const char* b;
    Integer result;
  };
  // Digits have to be lined up at the decimal point first: 0.1 against 0.09 is 10 against 09
  // hundredths. The two 30-digit numbers differ only in the last digit, which a comparison through
  // doubles would miss.
  const Case cases[] = {
      {"1.5", "1.50", 0},   {"-0", "0", 0},         {"0.001", "0", 1},   {"-1", "1", -1},
      {"-2", "-1", -1},     {"10", "9.99", 1},      {"0.1", "0.09", 1},  {"-0.1", "-0.09", -1},
      {"007", "7.000", 0},  {"123456789012345678901234567890", "123456789012345678901234567891", -1},
      {"-0.0001", "0", -1}, {"99", "100", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BcdCompare(StrToBcd(c.a), StrToBcd(c.b)), c.result) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign of the result, and equal values give 0 both ways.
    EXPECT_EQ(BcdCompare(StrToBcd(c.b), StrToBcd(c.a)), -c.result) << c.b << " vs " << c.a;
  }
  EXPECT_EQ(BcdCompare(NullBcd, StrToBcd("0.00")), 0);
  // BcdCompare must ignore the sign of a zero, even though the text conversion never produces such
  // a record.
  EXPECT_EQ(BcdCompare(Raw("0", 0, true), NullBcd), 0);  // a zero with its sign bit set
}

TEST(BcdShape, PrecisionScaleAndNormalize) {
  struct Case {
    const char* text;
    Word precision, scale;
  };
  // Precision leaves out leading zeros of the whole part but never falls below the scale, so 0.05
  // gives 2. The scale is the stored one, zeros at the end included, and a plain zero has
  // precision 0.
  const Case cases[] = {{"12.50", 4, 2}, {"0.05", 2, 2}, {"100", 3, 0}, {"0", 0, 0}, {"-7.1", 2, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(BcdPrecision(StrToBcd(c.text)), c.precision) << c.text;
    EXPECT_EQ(BcdScale(StrToBcd(c.text)), c.scale) << c.text;
  }
  // Seven digits are stored and three of them are leading zeros, which leaves four.
  EXPECT_EQ(BcdPrecision(Raw("0001250", 2)), 4);  // 12.50 in a padded record
  EXPECT_EQ(BcdPrecision(NullBcd), 0);

  struct Norm {
    const char* text;
    Word prec, scale;
    const char* digits;  // the record's digits, padded to prec
    const char* shown;
  };
  // The value is rounded to the new scale, ties to even, and then padded with zeros on the left to
  // exactly prec digits. -1.5 as (4, 2) becomes "0150" with the sign kept.
  const Norm norms[] = {
      {"12.345", 10, 2, "0000001234", "12.34"},  // tie to even
      {"12.355", 10, 2, "0000001236", "12.36"},
      {"-1.5", 4, 2, "0150", "-1.5"},
      {"1.5", 2, 1, "15", "1.5"},
      {"0", 3, 3, "000", "0"},
      {"999.994", 5, 2, "99999", "999.99"},
  };
  for (const Norm& n : norms) {
    TBcd out;
    ASSERT_TRUE(NormalizeBcd(StrToBcd(n.text), out, n.prec, n.scale)) << n.text;
    bool negative = n.text[0] == '-';
    EXPECT_TRUE(SameBytes(out, Raw(n.digits, static_cast<Byte>(n.scale), negative))) << n.text;
    EXPECT_EQ(BcdToStr(out), n.shown);
    EXPECT_EQ(BcdCompare(out, StrToBcd(n.shown)), 0);
  }
  TBcd out = IntegerToBcd(5);
  // 99999.5 hundredths is a tie and goes to the even 100000, which needs six digits where five are
  // allowed. So the fit has to be checked after rounding.
  EXPECT_FALSE(NormalizeBcd(StrToBcd("999.995"), out, 5, 2));  // rounds up to 1000.00
  // Two of the four digits go to the decimals, which leaves two for the whole part, and 100 needs
  // three.
  EXPECT_FALSE(NormalizeBcd(StrToBcd("100"), out, 4, 2));
  EXPECT_FALSE(NormalizeBcd(StrToBcd("1"), out, 0, 0));
  EXPECT_FALSE(NormalizeBcd(StrToBcd("1"), out, 65, 0));
  // A precision of 64 is allowed by itself, but the scale ends at 63.
  EXPECT_FALSE(NormalizeBcd(StrToBcd("1"), out, 64, 64));
  EXPECT_FALSE(NormalizeBcd(StrToBcd("1"), out, 3, 4));
  EXPECT_EQ(BcdToStr(out), "5");  // left alone on failure
}

TEST(BcdRecord, BrokenRecordsAreRejected) {
  TBcd tooLong = NullBcd;
  // A record has room for 64 digits, so trusting this length would read past Fraction.
  tooLong.Precision = 65;
  TBcd badNibble = Raw("12", 0);
  // The low half holds 0xA, which isn't a decimal digit.
  badNibble.Fraction[0] = 0x1A;
  // Three places with only two digits. A valid record would store the leading zero, as -0.05 does.
  TBcd placesBeyond = Raw("12", 3);
  const TBcd broken[] = {tooLong, badNibble, placesBeyond};
  for (const TBcd& b : broken) {
    // Functions that return the value raise on a broken record, while those that return a Boolean
    // answer false. Both have to check the record before using its digits.
    EXPECT_THROW(BcdToStr(b), EBcdException);
    EXPECT_THROW(BcdToDouble(b), EBcdException);
    EXPECT_THROW(BcdCompare(b, NullBcd), EBcdException);
    EXPECT_THROW(BcdToInteger(b), EBcdException);
    EXPECT_THROW(BCDToCurr(b), EBcdException);
    Currency c;
    EXPECT_FALSE(BCDToCurr(b, c));
    TBcd out;
    EXPECT_FALSE(NormalizeBcd(b, out, 10, 2));
  }
  try {
    BcdToStr(badNibble);
    FAIL();
  } catch (const EBcdException& e) {
    EXPECT_EQ(e.Message(), "Invalid BCD value");
  }
  // Nibbles beyond Precision are not part of the value.
  TBcd trailing = Raw("5", 0);
  // Byte 5 holds the eleventh and twelfth digits, far beyond the single one in use, so the invalid
  // 0xF halves must not count as damage.
  trailing.Fraction[5] = 0xFF;
  EXPECT_EQ(BcdToStr(trailing), "5");
}

}  // namespace
