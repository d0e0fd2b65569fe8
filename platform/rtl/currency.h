// Currency: a 64-bit integer counting ten-thousandths, with exact arithmetic.
//
// Products and quotients are rounded to four places half to even, computed in 128 bits so
// that no digit is lost on the way. Every result that leaves the 64-bit range raises instead
// of wrapping:
//   overflow of + - * / or of Currency(x)       EOverflow "Floating point overflow"
//   x / 0 with x <> 0                           EZeroDivide "Division by zero"
//   0 / 0, or a NaN converted                   EInvalidOp "Invalid floating point operation"
// Integers convert implicitly (5 is 5.0000); floats only explicitly (Currency(1.5)), since a
// float conversion rounds and may raise. A Currency never converts to a float by itself:
// CurrToFloat or a static_cast says so at the call site.
//
// The struct comes first and needs nothing but types.h, because format.h and numconv.h
// include this header for it; the text conversions follow at the end.
#pragma once

#include <type_traits>

#include "platform/rtl/types.h"

namespace lu_currency_detail {
// Raise the errors listed above; out of line so that this header needs no exception classes.
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseInvalidOp();

// The integer kinds that convert implicitly: not bool and not the character kinds, so that
// a stray 'x' or true never becomes an amount.
template <class I>
inline constexpr bool IsAmountInteger =
    std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
    !std::is_same_v<I, signed char> && !std::is_same_v<I, unsigned char> &&
    !std::is_same_v<I, wchar_t> && !std::is_same_v<I, char8_t> &&
    !std::is_same_v<I, char16_t> && !std::is_same_v<I, char32_t>;

// The largest whole amount: 922337203685477 (the raw range is +-922337203685477.5807/8).
inline constexpr Int64 MaxWhole = INT64_MAX / 10000;
}  // namespace lu_currency_detail

struct Currency {
  Int64 FValue = 0;  // ten-thousandths: 1.2345 is 12345

  constexpr Currency() = default;

  // A whole amount; raises EOverflow beyond +-922337203685477.
  template <class I>
    requires lu_currency_detail::IsAmountInteger<I>
  constexpr Currency(I v) {  // NOLINT: implicit, as integers mix with amounts
    if constexpr (std::is_signed_v<I>) {
      if (v > lu_currency_detail::MaxWhole || v < -lu_currency_detail::MaxWhole)
        lu_currency_detail::RaiseOverflow();
    } else {
      if (v > static_cast<std::make_unsigned_t<Int64>>(lu_currency_detail::MaxWhole))
        lu_currency_detail::RaiseOverflow();
    }
    FValue = static_cast<Int64>(v) * 10000;
  }

  // Scales by 10000 in extended precision and rounds half to even, as the x87 unit does:
  // the double 0.00005 lies a little above the tie and gives 0.0001, while the Extended
  // nearest 0.00025 scales to exactly 2.5 and gives 0.0002. Out of range raises EOverflow,
  // NaN raises EInvalidOp.
  explicit Currency(Extended v);

  static constexpr Currency FromRaw(Int64 raw) {
    Currency c;
    c.FValue = raw;
    return c;
  }
  constexpr Int64 Raw() const { return FValue; }

  explicit operator Extended() const { return static_cast<Extended>(FValue) / 10000.0L; }
  explicit operator double() const { return static_cast<double>(static_cast<Extended>(*this)); }

  constexpr bool operator==(const Currency&) const = default;
  constexpr auto operator<=>(const Currency&) const = default;

  Currency& operator+=(Currency o);
  Currency& operator-=(Currency o);
  Currency& operator*=(Currency o);
  Currency& operator*=(Int64 n);
  Currency& operator/=(Currency o);
  Currency& operator/=(Int64 n);
  // A float would silently become a count here; say FloatToCurr or Currency(v) instead.
  template <class F>
    requires std::is_floating_point_v<F>
  Currency& operator*=(F) = delete;
  template <class F>
    requires std::is_floating_point_v<F>
  Currency& operator/=(F) = delete;
};

inline constexpr Currency MaxCurrency = Currency::FromRaw(INT64_MAX);  // 922337203685477.5807
inline constexpr Currency MinCurrency = Currency::FromRaw(INT64_MIN);  // -922337203685477.5808

Currency operator+(Currency a, Currency b);
Currency operator-(Currency a, Currency b);
Currency operator-(Currency a);
inline Currency operator+(Currency a) { return a; }
// Amount times amount and amount by amount: rounded to four places, half to even.
Currency operator*(Currency a, Currency b);
Currency operator/(Currency a, Currency b);
// Amount times or by a count: exact, with no detour through a whole-amount conversion
// (0.0001 * 10^18 is 100000000000000, although 10^18 is no amount). A float operand does
// not compile: it would silently become a count.
Currency operator*(Currency a, Int64 n);
Currency operator*(Int64 n, Currency a);
Currency operator/(Currency a, Int64 n);
template <class F>
  requires std::is_floating_point_v<F>
Currency operator*(Currency, F) = delete;
template <class F>
  requires std::is_floating_point_v<F>
Currency operator*(F, Currency) = delete;
template <class F>
  requires std::is_floating_point_v<F>
Currency operator/(Currency, F) = delete;

inline Currency& Currency::operator+=(Currency o) { return *this = *this + o; }
inline Currency& Currency::operator-=(Currency o) { return *this = *this - o; }
inline Currency& Currency::operator*=(Currency o) { return *this = *this * o; }
inline Currency& Currency::operator*=(Int64 n) { return *this = *this * n; }
inline Currency& Currency::operator/=(Currency o) { return *this = *this / o; }
inline Currency& Currency::operator/=(Int64 n) { return *this = *this / n; }

// Whole amounts: Round half to even, Trunc toward zero; both exact.
Int64 Round(Currency c);
Int64 Trunc(Currency c);

// ---- Conversions -------------------------------------------------------------------------

// numconv.h includes this header for the struct; included here as well so that either header
// alone gives the whole of Currency.
#include "platform/rtl/numconv.h"

// The float value; exact to the 64-bit mantissa of Extended.
Extended CurrToFloat(Currency c);
// The class library's float conversion: half to even at the fourth place (as Currency(v)),
// but a value out of range or NaN raises EConvertError "'%s' is not a valid currency value"
// with FloatToStr of the value.
Currency FloatToCurr(Extended v);
bool TryFloatToCurr(Extended v, Currency& result);

// General form: up to four decimals with trailing zeros dropped, no thousands separator,
// FormatSettings.DecimalSeparator ("1.5", "-0.0001", "922337203685477.5807", "0").
String CurrToStr(Currency c);

// Formats exactly from the integer, never through a float (FloatToText with all 19 digits):
//   ffGeneral   as CurrToStr; Digits is not used
//   ffExponent  19 significant digits, "E", sign, at least Digits (0..4) exponent digits:
//               1.5 with Digits 2 is "1.500000000000000000E+00"
//   ffFixed     Digits decimals (0..18), no thousands separator
//   ffNumber    as ffFixed with FormatSettings.ThousandSeparator between groups of three
//   ffCurrency  as ffNumber with CurrencyString placed by CurrencyFormat / NegCurrFormat
// Fewer than four decimals round half away from zero, as displayed numbers do; a value that
// rounds to zero shows no minus sign.
// A template only because numconv.h, which declares TFloatFormat, includes this header first
// when it is included first; the format type is always TFloatFormat.
template <class TFormat>
  requires std::is_enum_v<TFormat>
String CurrToStrF(Currency c, TFormat format, Integer digits) {
  return FloatToText(c, format, 19, digits);
}

// Parses [blanks][sign]digits[sep digits][E[sign]digits][blanks] with the decimal separator
// of FormatSettings, exactly: more than four decimals round half to even. Malformed text or a
// value out of range raises EConvertError "'%s' is not a valid floating point value", the
// text StrToFloat uses.
Currency StrToCurr(const String& s);
bool TryStrToCurr(const String& s, Currency& result);
Currency StrToCurrDef(const String& s, Currency def);
