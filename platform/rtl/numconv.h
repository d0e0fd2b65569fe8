// Conversions between numbers and text: integers, floats, Booleans.
//
// Every routine reads the global FormatSettings (decimal and thousands separators, currency
// settings) and nothing of the process locale. Floats are turned into decimal digits exactly
// (18 significant digits for Extended, all 19 for Currency) and then rounded on those decimal
// digits with halves away from zero, so 0.125 shows as "0.13" at two decimals while the double
// nearest 1.005 (1.00499999999999989...) shows as "1.00".
#pragma once

#include <string>
#include <type_traits>

#include "platform/rtl/types.h"

// currency.h includes this header for TFloatFormat; the Currency overloads below need only the name.
struct Currency;

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The decimal form of a value: Value = 0.Digits x 10^Exponent.
// Digits holds the significant digits without trailing zeros ("" for zero); a zero is never
// negative. Infinity has Exponent FloatRecInf, NaN FloatRecNaN (both with empty Digits).
struct TFloatRec {
  Integer Exponent = 0;
  bool Negative = false;
  String Digits;
};
constexpr Integer FloatRecInf = 0x7FFF;
constexpr Integer FloatRecNaN = -0x8000;

// The decimal digits of Value rounded to at most Precision significant digits (1..18 for
// Extended, 1..19 for Currency) and at most Decimals digits after the decimal point (pass a
// large Decimals, e.g. 9999, to round by Precision alone).
void FloatToDecimal(TFloatRec& Result, Extended Value, Integer Precision, Integer Decimals);
void FloatToDecimal(TFloatRec& Result, Currency Value, Integer Precision, Integer Decimals);

// Integers.
String IntToStr(Integer Value);
String IntToStr(Int64 Value);
// Any other integer kind (unsigned, size_t, long long) exactly, so that a call never is
// ambiguous between the two above; Booleans and characters are not numbers here.
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, Integer> && !std::is_same_v<I, Int64> &&
           !std::is_same_v<I, bool> && !std::is_same_v<I, char> && !std::is_same_v<I, char8_t> &&
           !std::is_same_v<I, char16_t> && !std::is_same_v<I, char32_t> && !std::is_same_v<I, wchar_t>)
String IntToStr(I Value) {
  return std::to_string(Value);
}
// Upper-case hexadecimal with at least Digits digits; a negative value shows its two's
// complement in the width of its type (8 digits for Integer, 16 for Int64).
String IntToHex(Integer Value, Integer Digits);
String IntToHex(Int64 Value, Integer Digits);

// Leading spaces, a sign and a '$' or "0x" hexadecimal prefix are accepted; anything else,
// trailing blanks included, and values out of range raise EConvertError
// "'%s' is not a valid integer value". Hexadecimal texts give the bit pattern of the type
// ("$FFFFFFFF" is -1 for Integer).
Integer StrToInt(const String& S);
Int64 StrToInt64(const String& S);
Integer StrToIntDef(const String& S, Integer Default);
Int64 StrToInt64Def(const String& S, Int64 Default);
bool TryStrToInt(const String& S, Integer& Value);
bool TryStrToInt64(const String& S, Int64& Value);

// Floats: surrounding spaces, a sign, digits with FormatSettings.DecimalSeparator, an optional
// exponent (E or e, optional sign, digits). "INF", "-INF" and "NAN" (any case) read back what
// FloatToStr writes for those values. A value beyond Extended's range is not valid; one too
// small for it becomes 0. Failure raises EConvertError "'%s' is not a valid floating point value".
bool TextToFloat(const String& S, Extended& Value);
Extended StrToFloat(const String& S);
Extended StrToFloatDef(const String& S, Extended Default);
bool TryStrToFloat(const String& S, Extended& Value);
bool TryStrToFloat(const String& S, Double& Value);

// FloatToStrF with the class library's meaning of its arguments:
//   ffGeneral   Precision significant digits, trailing zeros removed; scientific ("1.5E20",
//               "1E-5") when the value has more than Precision integer digits or is below
//               0.0001; Digits (0..4) is the least number of exponent digits.
//   ffExponent  "-d.ddddE+ddd": Precision digits in all, Digits (0..4) least exponent digits.
//   ffFixed     Digits (0..18) decimals; ffNumber adds thousands separators; ffCurrency also
//               adds CurrencyString placed by CurrencyFormat/NegCurrFormat. A value with more
//               than Precision integer digits falls back to the general form.
// Precision is capped at 18 (19 for Currency). NaN and infinities give "NAN", "INF", "-INF".
String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
// The same for a Currency value, from its exact digits (CurrToStrF builds on it).
String FloatToText(Currency Value, TFloatFormat Format, Integer Precision, Integer Digits);
String FloatToText(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
// FloatToStrF(Value, ffGeneral, 15, 0).
String FloatToStr(Extended Value);

// Picture formats: up to three sections "positive;negative;zero" of
//   0  digit or zero          #  digit or nothing        .  decimal point (the first one)
//   ,  thousands separators on (anywhere in the section, also after the point)
//   E+ E- e+ e-  scientific; the zeros after it give the least exponent digits; E+ always
//       shows the sign, E- only a minus
//   'text' "text"  literal text; any other character is literal too
// A negative value formatted by its own section shows no minus sign (the section says how it
// looks); a value that rounds to zero uses the zero section when there is one, else the
// positive one, and never shows a minus sign. A value with more than 18 integer digits and no
// exponent in the picture, and an empty format, give the general form (FloatToStr).
String FormatFloat(const String& Format, Extended Value);
String FormatCurr(const String& Format, Currency Value);

// Booleans. BoolToStr gives "-1"/"0", or "True"/"False" with UseBoolStrs.
// StrToBool accepts "True"/"False" in any case and any number (0 is False, others True);
// anything else raises EConvertError "'%s' is not a valid boolean value".
constexpr const char* DefaultTrueBoolStr = "True";
constexpr const char* DefaultFalseBoolStr = "False";
String BoolToStr(bool B, bool UseBoolStrs = false);
bool StrToBool(const String& S);
bool StrToBoolDef(const String& S, bool Default);
bool TryStrToBool(const String& S, bool& Value);

// A separator character in UTF-8 (a no-break space is two bytes); Char 0 gives "".
String SeparatorText(Char C);
