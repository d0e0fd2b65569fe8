/*
 * Rounds, splits and checks floating point values and scales integers. Conversions to integers
 * first make the value integral, by truncation or by halves to even, then pass it to a range check
 * that throws before the cast could overflow. The decimal rounding functions share one routine
 * that works on the digits of the value's text. The checked operations compute first and inspect
 * the result, except that division looks at its divisor beforehand.
 */
#include "platform/rtl/mathx.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace {

// 2^63 and -2^63 are exact in Extended; Int64 holds [-2^63, 2^63).
constexpr Extended TwoPow63 = 9223372036854775808.0L;

// Expects a value already made integral. The range test is negated as a whole because comparisons
// with NaN are false, so NaN is refused along with infinities and 2^63 itself.
Int64 CheckedToInt64(Extended integral) {
  if (!(integral >= -TwoPow63 && integral < TwoPow63)) throw EInvalidOp(SInvalidOp);
  return static_cast<Int64>(integral);
}

// NaN and infinities come first because they raise a different error from a finite value out of
// range. The argument is integral, so 2147483647.4 has already become 2147483647 and is accepted.
Integer CheckedToInteger(Extended integral) {
  if (std::isnan(integral) || std::isinf(integral)) throw EInvalidOp(SInvalidOp);
  if (integral < -2147483648.0L || integral > 2147483647.0L) throw ERangeError(SRangeError);
  return static_cast<Integer>(integral);
}

// Halves to even, by hand so that the thread's rounding mode cannot change it.
Extended RoundEvenIntegral(Extended x) {
  if (std::isnan(x) || std::isinf(x)) return x;
  Extended f = std::floor(x);
  Extended diff = x - f;  // exact: f and x share the scale
  if (diff > 0.5L) return f + 1;
  if (diff < 0.5L) return f;
  // An exact half goes to the even neighbour: -2.5 has floor -3, whose remainder is -1, so the
  // result is -2.
  return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Rounds X at Decimals places in its shortest decimal form.
Extended RoundDecimal(Extended x, Integer decimals, bool halfUp) {
  if (std::isnan(x) || std::isinf(x) || x == 0) return x;
  const bool negative = x < 0;
  char buf[80];
  std::to_chars_result res;
  const Extended a = std::fabs(x);
  // A value that came from a double reads as that double's shortest form, not as the longer
  // expansion the wider type would give it, and the result is a double again, so that
  // RoundHalfEven(66.666, 1) == 66.7 holds.
  const bool fromDouble = static_cast<Extended>(static_cast<double>(a)) == a;
  if (fromDouble)
    res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(a), std::chars_format::scientific);
  else
    res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  String d(1, text[0]);
  for (size_t i = 2; i < e; ++i) d += text[i];
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  Integer exp10 = 0;
  // from_chars accepts a minus sign but no plus sign, so "e+" is skipped whole while "e-" loses
  // only the letter.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
  Integer exponent = exp10 + 1;  // value = 0.d x 10^exponent
  // The number of leading digits that survive. 66.666 at one decimal has digits 66666 and exponent
  // 2, so three are kept, the next digit 6 rounds up, and 0.667e2 reads as 66.7.
  const Int64 keep = Int64(exponent) + decimals;
  if (keep >= static_cast<Int64>(d.size())) return x;  // nothing beyond that place
  if (keep < 0) return 0;                             // below half a unit of that place
  const size_t k = static_cast<size_t>(keep);
  const char next = d[k];
  // Trailing zeros are gone, so only a final 5 is a tie; digits after it put the value above the
  // half. With nothing kept, the digit before counts as an even 0, so 0.5 rounds half-even to 0.
  const bool tie = next == '5' && k + 1 == d.size();
  bool up;
  if (next != '5')
    up = next > '5';
  else if (!tie || halfUp)
    up = true;
  else
    up = k > 0 && ((d[k - 1] - '0') % 2 == 1);
  d.resize(k);
  if (up) {
    Int64 i = static_cast<Int64>(k) - 1;
    while (i >= 0 && d[static_cast<size_t>(i)] == '9') d[static_cast<size_t>(i--)] = '0';
    // Every kept digit was a nine, or none was kept: 9.99 at one decimal becomes 00, then 100 with
    // exponent 2, which is 10.
    if (i < 0) {
      d.insert(d.begin(), '1');
      ++exponent;
    } else {
      ++d[static_cast<size_t>(i)];
    }
  }
  if (d.empty()) return 0;
  String c = (negative ? "-0." : "0.") + d + "e" + std::to_string(exponent);
  Extended r = fromDouble ? strtod_l(c.c_str(), nullptr, CLocale()) : HUGE_VALL;
  if (std::isinf(r)) r = strtold_l(c.c_str(), nullptr, CLocale());  // a carry past double's range
  return r == 0 ? 0 : r;
}

}  // namespace

Extended Int(Extended X) { return std::trunc(X); }

Extended Frac(Extended X) {
  if (std::isinf(X)) return std::numeric_limits<Extended>::quiet_NaN();
  return X - std::trunc(X);
}

Int64 Trunc(Extended X) { return CheckedToInt64(std::trunc(X)); }
Int64 Round(Extended X) { return CheckedToInt64(RoundEvenIntegral(X)); }
Integer TruncToInteger(Extended X) { return CheckedToInteger(std::trunc(X)); }
Integer RoundToInteger(Extended X) { return CheckedToInteger(RoundEvenIntegral(X)); }

Extended RoundHalfUp(Extended X, Integer Decimals) { return RoundDecimal(X, Decimals, true); }
Extended RoundHalfEven(Extended X, Integer Decimals) { return RoundDecimal(X, Decimals, false); }
Extended SimpleRoundTo(Extended AValue, Integer ADigit) { return RoundDecimal(AValue, -ADigit, true); }
Extended RoundTo(Extended AValue, Integer ADigit) { return RoundDecimal(AValue, -ADigit, false); }

Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator) {
  if (Denominator == 0) return -1;
  const Int64 product = Int64(Number) * Numerator;
  const bool negative = (product < 0) != (Denominator < 0);
  const uint64_t p = product < 0 ? uint64_t(0) - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t d = Denominator < 0 ? uint64_t(0) - static_cast<uint64_t>(Int64(Denominator))
                                     : static_cast<uint64_t>(Denominator);
  // Adding half the divisor to the magnitude rounds halves away from zero: 7 / 2 gives (7 + 1) / 2
  // = 4, and -7 / 2 gives -4.
  const uint64_t q = (p + d / 2) / d;
  // The negative side reaches one further, as Integer does. A true result of -1 looks the same as
  // the failure answer.
  if (negative ? q > 2147483648u : q > 2147483647u) return -1;
  return negative ? static_cast<Integer>(-static_cast<Int64>(q)) : static_cast<Integer>(q);
}

Integer Min(Integer A, Integer B) { return A < B ? A : B; }
Cardinal Min(Cardinal A, Cardinal B) { return A < B ? A : B; }
Int64 Min(Int64 A, Int64 B) { return A < B ? A : B; }
UInt64 Min(UInt64 A, UInt64 B) { return A < B ? A : B; }
// With a NaN the comparison is false and B is returned: Min(NaN, 1) is 1, but Min(1, NaN) is NaN.
Single Min(Single A, Single B) { return A < B ? A : B; }
Double Min(Double A, Double B) { return A < B ? A : B; }
Extended Min(Extended A, Extended B) { return A < B ? A : B; }
Integer Max(Integer A, Integer B) { return A > B ? A : B; }
Cardinal Max(Cardinal A, Cardinal B) { return A > B ? A : B; }
Int64 Max(Int64 A, Int64 B) { return A > B ? A : B; }
UInt64 Max(UInt64 A, UInt64 B) { return A > B ? A : B; }
Single Max(Single A, Single B) { return A > B ? A : B; }
Double Max(Double A, Double B) { return A > B ? A : B; }
Extended Max(Extended A, Extended B) { return A > B ? A : B; }

Integer Sign(Integer A) { return (A > 0) - (A < 0); }
Integer Sign(Int64 A) { return (A > 0) - (A < 0); }
Integer Sign(Double A) { return (A > 0) - (A < 0); }
Integer Sign(Extended A) { return (A > 0) - (A < 0); }

Extended CheckFloatResult(Extended X) {
  if (std::isnan(X)) throw EInvalidOp(SInvalidOp);
  if (std::isinf(X)) throw EOverflow(SOverflow);
  return X;
}

Extended CheckedDivide(Extended A, Extended B) {
  // Tested before dividing, because the quotient would be an infinity and be reported as an
  // overflow.
  if (B == 0) {
    if (A == 0 || std::isnan(A)) throw EInvalidOp(SInvalidOp);
    throw EZeroDivide(SZeroDivide);
  }
  return CheckFloatResult(A / B);
}

Extended CheckedAdd(Extended A, Extended B) { return CheckFloatResult(A + B); }
Extended CheckedSubtract(Extended A, Extended B) { return CheckFloatResult(A - B); }
Extended CheckedMultiply(Extended A, Extended B) { return CheckFloatResult(A * B); }
