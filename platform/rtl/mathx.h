// Arithmetic helpers: integer and fractional parts, rounding, MulDiv, Min/Max/Sign, and the
// checked operations that turn what C++ leaves silent (infinities, NaN, out-of-range
// conversions) into the class library's math errors:
//   EZeroDivide "Division by zero"
//   EInvalidOp  "Invalid floating point operation"
//   EOverflow   "Floating point overflow"
//   ERangeError "Range check error"
#pragma once

#include "platform/rtl/types.h"

constexpr const char* SZeroDivide = "Division by zero";
constexpr const char* SInvalidOp = "Invalid floating point operation";
constexpr const char* SOverflow = "Floating point overflow";
constexpr const char* SRangeError = "Range check error";

// The integer part (towards zero) and the fractional part, with the sign of the value:
// Int(-2.5) = -2, Frac(-2.5) = -0.5. Infinities and NaN pass through as the C functions do.
Extended Int(Extended X);
Extended Frac(Extended X);

// Float to Int64, towards zero (Trunc) or to nearest with halves to even (Round: 2.5 gives 2,
// 3.5 gives 4, -2.5 gives -2). NaN, infinities and results outside Int64 raise EInvalidOp.
Int64 Trunc(Extended X);
Int64 Round(Extended X);
// The same into an Integer: NaN and infinities raise EInvalidOp, a finite result outside
// Integer raises ERangeError.
Integer TruncToInteger(Extended X);
Integer RoundToInteger(Extended X);

// Rounding to a number of decimals (a negative count rounds to tens, hundreds, ...). The value
// is rounded as it reads in decimal, its shortest exact decimal form (the double 2.0005 reads
// "2.0005", so it is a tie). The result is the value nearest the rounded decimal: a double
// when X was exactly a double (so RoundHalfEven(66.666, 1) == 66.7), else an Extended.
//   RoundHalfUp    halves away from zero: (2.0005, 3) -> 2.001, (-0.5, 0) -> -1
//   RoundHalfEven  halves to the even digit: (1.0625, 3) -> 1.062, (66.666, 1) -> 66.7
// NaN and infinities come back unchanged.
Extended RoundHalfUp(Extended X, Integer Decimals);
Extended RoundHalfEven(Extended X, Integer Decimals);
// The class library's forms with a power-of-ten digit: SimpleRoundTo(1.235, -2) = 1.24
// (halves away from zero), RoundTo(1.225, -2) = 1.22 (halves to even).
Extended SimpleRoundTo(Extended AValue, Integer ADigit = -2);
Extended RoundTo(Extended AValue, Integer ADigit);

// Number * Numerator / Denominator with a 64-bit intermediate, rounded to nearest with halves
// away from zero; -1 when Denominator is 0 or the result does not fit an Integer, as the
// windowing API's MulDiv answers.
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator);

Integer Min(Integer A, Integer B);
Cardinal Min(Cardinal A, Cardinal B);
Int64 Min(Int64 A, Int64 B);
UInt64 Min(UInt64 A, UInt64 B);
Single Min(Single A, Single B);
Double Min(Double A, Double B);
Extended Min(Extended A, Extended B);
Integer Max(Integer A, Integer B);
Cardinal Max(Cardinal A, Cardinal B);
Int64 Max(Int64 A, Int64 B);
UInt64 Max(UInt64 A, UInt64 B);
Single Max(Single A, Single B);
Double Max(Double A, Double B);
Extended Max(Extended A, Extended B);

// -1, 0 or 1 (NaN gives 0).
Integer Sign(Integer A);
Integer Sign(Int64 A);
Integer Sign(Double A);
Integer Sign(Extended A);

// Checked float results: NaN raises EInvalidOp, an infinity EOverflow; otherwise X itself.
Extended CheckFloatResult(Extended X);
// A / B: B = 0 raises EZeroDivide (EInvalidOp for 0 / 0 or NaN / 0); then as CheckFloatResult.
Extended CheckedDivide(Extended A, Extended B);
Extended CheckedAdd(Extended A, Extended B);
Extended CheckedSubtract(Extended A, Extended B);
Extended CheckedMultiply(Extended A, Extended B);
