// Format: the class library's format strings over a checked argument list.
//
// Specifiers: %[index:][-][width][.precision]type with type one of d u x e f g n m p s
// and %% for a percent sign; width and precision may be '*' (taken from the arguments).
// Every argument is checked against its specifier: a mismatch, a missing argument or a
// malformed specifier raises EConvertError and never reaches printf. Surplus arguments are
// ignored, so a pattern without specifiers is legal. The messages, filled with the whole
// pattern: "Format '%s' invalid or incompatible with argument" and "No argument for format '%s'".
//   %d %u %x  integers (%u and %x show the bit pattern in the argument's width); precision
//             is the least number of digits
//   %e %f %g %n %m  floats and Currency: %e 15 digits, 3-digit exponent; %f %n 2 decimals;
//             %g 15 significant digits as FloatToStr; %m the currency form with
//             CurrencyDecimals; precision overrides the default
//   %s        strings, wide strings and characters; precision truncates
//   %p        pointers, 16 hex digits
// Width and %s precision count characters (code points; a byte that is not UTF-8 counts as
// one), so a padded column lines up on screen. A negative '*' width justifies left, a
// negative '*' precision means the default; a width, precision or index above 1000000 is
// refused as malformed. A char argument is a code point (U+0000..U+00FF).
#pragma once

#include <initializer_list>

#include "platform/rtl/currency.h"
#include "platform/rtl/types.h"

// One argument of Format, as the class library's "array of const" element.
class TVarRec {
 public:
  enum TKind { vtInteger, vtInt64, vtBoolean, vtChar, vtExtended, vtString, vtWideString,
               vtPointer, vtCurrency };

  TVarRec(int v) : FKind(vtInteger), FInt(v) {}
  TVarRec(long v) : FKind(vtInt64), FInt(v) {}
  TVarRec(long long v) : FKind(vtInt64), FInt(v) {}
  TVarRec(unsigned v) : FKind(vtInt64), FInt(v) {}
  TVarRec(unsigned long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
  TVarRec(unsigned long long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
  TVarRec(short v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned short v) : FKind(vtInteger), FInt(v) {}
  TVarRec(signed char v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned char v) : FKind(vtInteger), FInt(v) {}
  TVarRec(bool v) : FKind(vtBoolean), FInt(v ? 1 : 0) {}
  TVarRec(char v) : FKind(vtChar), FInt(static_cast<unsigned char>(v)) {}
  TVarRec(char32_t v) : FKind(vtChar), FInt(v) {}
  TVarRec(float v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(double v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(long double v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(TDateTime v) : FKind(vtExtended), FFloat(v.Value) {}
  TVarRec(Currency v) : FKind(vtCurrency), FInt(v.Raw()) {}
  TVarRec(const char* v) : FKind(vtString), FStr(v ? v : "") {}
  TVarRec(const String& v) : FKind(vtString), FStr(v) {}
  TVarRec(const WideString& v) : FKind(vtWideString), FWide(v) {}
  TVarRec(const char16_t* v) : FKind(vtWideString), FWide(v ? v : u"") {}
  TVarRec(const void* v) : FKind(vtPointer), FPtr(v) {}
  TVarRec(std::nullptr_t) : FKind(vtPointer), FPtr(nullptr) {}

  TKind Kind() const { return FKind; }
  Int64 AsInt64() const { return FInt; }            // integer, Boolean, Char, Currency raw
  long double AsExtended() const { return FFloat; }  // vtExtended
  const String& AsString() const { return FStr; }    // vtString
  const WideString& AsWideString() const { return FWide; }
  const void* AsPointer() const { return FPtr; }

 private:
  TKind FKind;
  Int64 FInt = 0;
  long double FFloat = 0;
  String FStr;
  WideString FWide;
  const void* FPtr = nullptr;
};

using TVarRecList = std::initializer_list<TVarRec>;

String Format(const String& fmt, TVarRecList args);
String Format(const String& fmt, const TVarRec* args, size_t count);
