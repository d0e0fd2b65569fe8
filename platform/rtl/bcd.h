// TBcd: the 34-byte packed decimal record of database values, with exact conversions.
//
// Layout: Precision digits are packed two to a byte in Fraction, most significant first (the
// high nibble of Fraction[0] is the first digit); the last Places of them lie after the
// decimal point. SignSpecialPlaces holds the sign in bit 7 and Places in bits 0..5 (bit 6 is
// not used and never set). A record with Precision 0 is zero; NullBcd is all zero bytes.
//
// What the routines make of values:
//   - Records they build are minimal: no leading zeros before the point (0.5 is Precision 1,
//     Places 1, digit 5; zero is Precision 1, digit 0), a zero is never negative. Trailing
//     zeros after the point are kept as given ("1.50" keeps Places 2). NormalizeBcd builds a
//     record of a fixed precision and scale instead, padded with leading zeros.
//   - At most 64 digits and 63 places.
//   - Reading a record checks it: Precision above 64, Places above Precision or a digit
//     nibble above 9 raise EBcdException "Invalid BCD value" (the bool forms answer False).
//
// Errors:
//   text that is no decimal number         EConvertError "'%s' is not a valid BCD value"
//   a value that does not fit the target   EBcdOverflowException "BCD overflow"
//   a precision or scale out of range      EBcdException "Invalid BCD precision or scale"
//   NaN given to DoubleToBcd               EInvalidOp "Invalid floating point operation"
#pragma once

#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

struct TBcd {
  Byte Precision = 0;
  Byte SignSpecialPlaces = 0;
  Byte Fraction[32] = {};
};
static_assert(sizeof(TBcd) == 34, "TBcd is the 34-byte record that database buffers hold");

LU_EXCEPTION_CLASS(EBcdException, Exception);
LU_EXCEPTION_CLASS(EBcdOverflowException, EBcdException);

constexpr Integer MaxFMTBcdFractionSize = 64;  // digits in a record
constexpr Integer MaxFMTBcdDigits = 32;        // bytes of Fraction
constexpr Integer MaxBcdScale = 63;            // places that bits 0..5 can hold

inline constexpr TBcd NullBcd{};

// Text: [blanks][sign]digits[DecimalSeparator digits][blanks] with at least one digit ("1."
// and ".5" are valid), no exponent and no thousands separators. Trailing zeros after the
// point that would not fit (beyond 64 digits or 63 places) are dropped; any other excess
// digit makes the text invalid.
TBcd StrToBcd(const String& s);
bool TryStrToBcd(const String& s, TBcd& bcd);
// No exponent, FormatSettings.DecimalSeparator, trailing zeros after the point dropped (and
// the separator with them), "0" before the point of a fraction: "12.5", "-0.05", "0".
String BcdToStr(const TBcd& bcd);

// The double nearest the exact decimal value.
double BcdToDouble(const TBcd& bcd);
// The shortest decimal that reads back as the same double (at most 17 significant digits,
// so 0.1 gives 0.1, and 0.1 + 0.2 gives 0.30000000000000004). Digits below 10^-63 are
// rounded off half to even; a magnitude of 10^64 or more, or an infinity, is an overflow.
TBcd DoubleToBcd(double value);
void DoubleToBcd(double value, TBcd& bcd);

// To Currency, rounding half to even beyond four places; False (or the overflow error) when
// the value lies outside Currency's range, never losing leading digits.
bool BCDToCurr(const TBcd& bcd, Currency& curr);
Currency BCDToCurr(const TBcd& bcd);
// A record with Decimals places (0..63; fewer than four round half to even) holding at most
// Precision (1..64) digits; False (or the overflow error) when the whole part needs more
// than Precision - Decimals digits. The record is minimal, so Precision is a limit.
bool CurrToBCD(Currency curr, TBcd& bcd, Integer precision = 32, Integer decimals = 4);
TBcd CurrToBCD(Currency curr, Integer precision = 32, Integer decimals = 4);
// The same under the spelling with a lower-case "cd".
inline bool BcdToCurr(const TBcd& bcd, Currency& curr) { return BCDToCurr(bcd, curr); }
inline Currency BcdToCurr(const TBcd& bcd) { return BCDToCurr(bcd); }
inline bool CurrToBcd(Currency curr, TBcd& bcd, Integer precision = 32, Integer decimals = 4) {
  return CurrToBCD(curr, bcd, precision, decimals);
}
inline TBcd CurrToBcd(Currency curr, Integer precision = 32, Integer decimals = 4) {
  return CurrToBCD(curr, precision, decimals);
}

TBcd IntegerToBcd(Integer value);
TBcd IntegerToBcd(Int64 value);
// The whole part: rounded half to even, or cut toward zero with Truncate; a result outside
// the target type is the overflow error.
Integer BcdToInteger(const TBcd& bcd, bool truncate = false);
Int64 BcdToInt64(const TBcd& bcd, bool truncate = false);

// -1, 0 or 1 by value (1.50 equals 1.5; a negative zero equals zero).
Integer BcdCompare(const TBcd& a, const TBcd& b);
// The digits the value needs: those before the point without leading zeros, plus the places
// (12.50 gives 4, 0.05 gives 2, a zero without places 0).
Word BcdPrecision(const TBcd& bcd);
// The places after the point.
Word BcdScale(const TBcd& bcd);
// The value with exactly Scale places in a record of exactly Prec digits, padded with
// leading zeros, as a database field of that size stores it; fewer places round half to
// even. False, leaving OutBcd alone, when the whole part needs more than Prec - Scale digits
// or Prec/Scale are impossible (Prec 1..64, Scale 0..min(Prec, 63)).
bool NormalizeBcd(const TBcd& inBcd, TBcd& outBcd, Word prec, Word scale);
