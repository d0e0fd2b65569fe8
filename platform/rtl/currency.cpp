#include "platform/rtl/currency.h"

#include <cmath>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/numconv.h"

namespace {

__extension__ typedef __int128 Int128;

constexpr Int64 Scale = 10000;

// The 128-bit result back into 64 bits, or the overflow error.
Int64 Narrow(Int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) lu_currency_detail::RaiseOverflow();
  return static_cast<Int64>(v);
}

// n / d rounded to the nearest integer, halves to the even one; d is not 0.
Int128 DivideHalfEven(Int128 n, Int128 d) {
  Int128 q = n / d;  // truncates toward zero
  Int128 r = n % d;  // has the sign of n
  if (r != 0) {
    Int128 twice = r < 0 ? -2 * r : 2 * r;
    Int128 absd = d < 0 ? -d : d;
    bool negative = (n < 0) != (d < 0);
    if (twice > absd || (twice == absd && (q % 2) != 0)) q += negative ? -1 : 1;
  }
  return q;
}

// v * 10000 rounded half to even into the raw range. The product is taken in extended
// precision (64-bit mantissa) before rounding, as the x87 unit does it.
enum TScaleResult { srOk, srOverflow, srNaN };
TScaleResult ScaleFloat(Extended v, Int64& raw) {
  if (std::isnan(v)) return srNaN;
  Extended s = v * 10000.0L;
  // [-2^63, 2^63): near 2^63 an Extended has no fraction, so rounding stays in range.
  if (!(s >= -9223372036854775808.0L && s < 9223372036854775808.0L)) return srOverflow;
  Extended t = std::trunc(s);
  Extended f = s - t;  // exact: both lie within the same binade or f is 0
  if (f > 0.5L || (f == 0.5L && std::fmod(t, 2.0L) != 0)) t += 1;
  else if (f < -0.5L || (f == -0.5L && std::fmod(t, 2.0L) != 0)) t -= 1;
  if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L)) return srOverflow;
  raw = static_cast<Int64>(t);
  return srOk;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The exact text-to-raw conversion behind StrToCurr.
bool ParseCurrency(const String& text, Int64& raw) {
  std::string_view s(text);
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  const String sep = SeparatorText(FormatSettings.DecimalSeparator);
  String digits;  // significant mantissa digits, leading zeros dropped
  Int64 exponent = 0;  // value = digits x 10^exponent
  bool anyDigit = false, inFraction = false;
  while (i < n) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (!(digits.empty() && c == '0')) digits.push_back(c);
      if (inFraction) --exponent;
      ++i;
    } else if (!inFraction && !sep.empty() && s.substr(i, sep.size()) == sep) {
      inFraction = true;
      i += sep.size();
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i >= n) return false;
    Int64 e = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      if (e < 100000) e = e * 10 + (s[i] - '0');  // far beyond any amount either way
      ++i;
    }
    exponent += expNegative ? -e : e;
  }
  if (i != n) return false;
  if (digits.empty()) {
    raw = 0;
    return true;
  }

  // Ten-thousandths: shift by four places, then keep the whole part and round the rest.
  Int64 shift = exponent + 4;
  Int64 wholeCount = static_cast<Int64>(digits.size()) + shift;
  if (wholeCount > 19) return false;  // at least 10^19 ten-thousandths
  Int128 mag = 0;
  for (Int64 k = 0; k < wholeCount; ++k)
    mag = mag * 10 + (k < static_cast<Int64>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0);
  if (wholeCount < static_cast<Int64>(digits.size())) {
    // The dropped digits: above, at or below one half of the last kept unit.
    size_t first = wholeCount < 0 ? 0 : static_cast<size_t>(wholeCount);
    int cmp;  // dropped part against one half
    if (wholeCount < 0) {
      cmp = -1;  // starts with at least one implied zero: below one half
    } else {
      char d = digits[first];
      cmp = d > '5' ? 1 : d < '5' ? -1 : 0;
      if (cmp == 0 && digits.find_first_not_of('0', first + 1) != String::npos) cmp = 1;
    }
    if (cmp > 0 || (cmp == 0 && (mag % 2) != 0)) mag += 1;
  }
  Int128 value = negative ? -mag : mag;
  if (value > INT64_MAX || value < INT64_MIN) return false;
  raw = static_cast<Int64>(value);
  return true;
}

}  // namespace

namespace lu_currency_detail {
void RaiseOverflow() { throw EOverflow(SOverflow); }
void RaiseZeroDivide() { throw EZeroDivide(SZeroDivide); }
void RaiseInvalidOp() { throw EInvalidOp(SInvalidOp); }
}  // namespace lu_currency_detail

Currency::Currency(Extended v) {
  switch (ScaleFloat(v, FValue)) {
    case srOk: break;
    case srOverflow: lu_currency_detail::RaiseOverflow();
    case srNaN: lu_currency_detail::RaiseInvalidOp();
  }
}

Currency operator+(Currency a, Currency b) {
  Int64 r;
  if (__builtin_add_overflow(a.Raw(), b.Raw(), &r)) lu_currency_detail::RaiseOverflow();
  return Currency::FromRaw(r);
}

Currency operator-(Currency a, Currency b) {
  Int64 r;
  if (__builtin_sub_overflow(a.Raw(), b.Raw(), &r)) lu_currency_detail::RaiseOverflow();
  return Currency::FromRaw(r);
}

Currency operator-(Currency a) {
  if (a.Raw() == INT64_MIN) lu_currency_detail::RaiseOverflow();
  return Currency::FromRaw(-a.Raw());
}

Currency operator*(Currency a, Currency b) {
  Int128 product = static_cast<Int128>(a.Raw()) * b.Raw();
  return Currency::FromRaw(Narrow(DivideHalfEven(product, Scale)));
}

Currency operator/(Currency a, Currency b) {
  if (b.Raw() == 0) {
    if (a.Raw() == 0) lu_currency_detail::RaiseInvalidOp();
    lu_currency_detail::RaiseZeroDivide();
  }
  Int128 scaled = static_cast<Int128>(a.Raw()) * Scale;
  return Currency::FromRaw(Narrow(DivideHalfEven(scaled, b.Raw())));
}

Currency operator*(Currency a, Int64 n) {
  return Currency::FromRaw(Narrow(static_cast<Int128>(a.Raw()) * n));
}

Currency operator*(Int64 n, Currency a) { return a * n; }

Currency operator/(Currency a, Int64 n) {
  if (n == 0) {
    if (a.Raw() == 0) lu_currency_detail::RaiseInvalidOp();
    lu_currency_detail::RaiseZeroDivide();
  }
  return Currency::FromRaw(Narrow(DivideHalfEven(a.Raw(), n)));
}

Int64 Round(Currency c) { return static_cast<Int64>(DivideHalfEven(c.Raw(), Scale)); }

Int64 Trunc(Currency c) { return c.Raw() / Scale; }

Extended CurrToFloat(Currency c) { return static_cast<Extended>(c); }

bool TryFloatToCurr(Extended v, Currency& result) {
  Int64 raw;
  if (ScaleFloat(v, raw) != srOk) return false;
  result = Currency::FromRaw(raw);
  return true;
}

Currency FloatToCurr(Extended v) {
  Currency c;
  if (!TryFloatToCurr(v, c))
    throw EConvertError("'%s' is not a valid currency value", {FloatToStr(v)});
  return c;
}

String CurrToStr(Currency c) { return FloatToText(c, ffGeneral, 19, 0); }

bool TryStrToCurr(const String& s, Currency& result) {
  Int64 raw;
  if (!ParseCurrency(s, raw)) return false;
  result = Currency::FromRaw(raw);
  return true;
}

Currency StrToCurr(const String& s) {
  Currency c;
  if (!TryStrToCurr(s, c)) throw EConvertError("'%s' is not a valid floating point value", {s});
  return c;
}

Currency StrToCurrDef(const String& s, Currency def) {
  Currency c;
  return TryStrToCurr(s, c) ? c : def;
}
