// Variant: storage, conversions, arrays and comparison.
//
// Conversions (VarAsType and the As... casts), by source kind:
//
//   source        -> integer kinds          -> Single/Double/Date    -> Currency            -> Boolean        -> String
//   Empty            0                        0                        0                     False            ''
//   Null             cast error               cast error               cast error            cast error       cast error
//   Boolean          True -1, False 0         -1 / 0                   -1 / 0                itself           "True" / "False"
//   integer kinds    range-checked            the value                x 10000, checked      not 0            IntToStr
//   Single/Double    rounded half to even,    the value (Single and    x 10000, rounded      not 0            FloatToStr (Single:
//                    checked                  Double range-checked)    half to even, checked                  7 significant digits)
//   Date             as Double                the value                as Double             not 0            DateTimeToStr
//   Currency         rounded half to even     the value                itself                not 0            CurrToStr
//   String/OleStr    StrToInt64, else         StrToFloat (Date:        StrToCurr             StrToBool        itself (OleStr as UTF-8)
//                    StrToFloat rounded       StrToDateTime)
//   FMTBcd           its decimal value,       its decimal value        its value, rounded    not 0            BcdToStr
//                    rounded half to even                              half to even
//   SQLTimeStamp     as its Date              as its Date              as its Date           as its Date      SQLTimeStampToStr('')
//   array            cast error               cast error               cast error            cast error       cast error
//
// "cast error" is EVariantTypeCastError "Could not convert variant of type (%s) into type (%s)"
// with the two type names, also raised when a string does not parse; "checked" means a value
// outside the target's range raises EVariantOverflowError "Overflow while converting variant
// of type (%s) into type (%s)". Into FMTBcd: integers and Booleans exactly, Currency by
// CurrToBcd, floats and dates by DoubleToBcd (the shortest decimal that reads back as the
// same double), strings by StrToBcd, time stamps as their Date. Into SQLTimeStamp: strings
// by StrToSQLTimeStamp, everything else as its Date through DateTimeToSQLTimeStamp. Empty gives
// NullBcd / NullSQLTimeStamp.
#include "platform/rtl/variant.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <stdexcept>
#include <tuple>

#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"

namespace lu_variant_detail {
struct TVarArrayData {
  Integer Low = 0;
  Word ElemType = varVariant;
  std::vector<Variant> Items;
};

TVarArrayBox::TVarArrayBox(std::unique_ptr<TVarArrayData> data) : FData(std::move(data)) {}
TVarArrayBox::TVarArrayBox(const TVarArrayBox& other)
    : FData(std::make_unique<TVarArrayData>(*other.FData)) {}
TVarArrayBox::TVarArrayBox(TVarArrayBox&& other) noexcept = default;
TVarArrayBox& TVarArrayBox::operator=(const TVarArrayBox& other) {
  if (this != &other) FData = std::make_unique<TVarArrayData>(*other.FData);
  return *this;
}
TVarArrayBox& TVarArrayBox::operator=(TVarArrayBox&& other) noexcept = default;
TVarArrayBox::~TVarArrayBox() = default;
}  // namespace lu_variant_detail

using lu_variant_detail::TVarArrayBox;
using lu_variant_detail::TVarArrayData;

// The one place that reaches into a Variant's storage.
class TVariantAccess {
 public:
  static Int64 Int(const Variant& v) { return std::get<Int64>(v.FData); }
  static double Dbl(const Variant& v) { return std::get<double>(v.FData); }
  static bool Bool(const Variant& v) { return std::get<bool>(v.FData); }
  static Currency Curr(const Variant& v) { return std::get<Currency>(v.FData); }
  static const String& Str(const Variant& v) { return std::get<String>(v.FData); }
  static const WideString& Wide(const Variant& v) { return std::get<WideString>(v.FData); }
  static const TBcd& Bcd(const Variant& v) { return std::get<TBcd>(v.FData); }
  static const TSQLTimeStamp& TS(const Variant& v) { return std::get<TSQLTimeStamp>(v.FData); }
  static TVarArrayData& Arr(const Variant& v) { return std::get<TVarArrayBox>(v.FData).Data(); }
  static Variant Make(Word vtype, Variant::TStorage data) { return Variant(vtype, std::move(data)); }
};
using A = TVariantAccess;

namespace {

// ---- errors -------------------------------------------------------------------------------

[[noreturn]] void CastError(Word src, Word dst) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(src) +
                              ") into type (" + VarTypeAsText(dst) + ")");
}

[[noreturn]] void OverflowError(Word src, Word dst) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(src) +
                              ") into type (" + VarTypeAsText(dst) + ")");
}

[[noreturn]] void BadIndexError() {
  throw EVariantBadIndexError("Variant or safe array index out of bounds");
}

[[noreturn]] void NotAnArrayError() { throw EVariantNotAnArrayError("Variant is not an array"); }

[[noreturn]] void ArrayCreateError() {
  throw EVariantArrayCreateError("Error creating variant or safe array");
}

[[noreturn]] void BadVarTypeError() { throw EVariantBadVarTypeError("Invalid variant type"); }

[[noreturn]] void InvalidOpError() { throw EVariantInvalidOpError("Invalid variant operation"); }

// ---- kinds --------------------------------------------------------------------------------

bool IsIntKind(Word t) {
  switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsDoubleKind(Word t) { return t == varSingle || t == varDouble || t == varDate; }

// The range of each integer kind.
void IntRange(Word t, Int64& lo, Int64& hi) {
  switch (t) {
    case varSmallint: lo = INT16_MIN; hi = INT16_MAX; break;
    case varInteger: lo = INT32_MIN; hi = INT32_MAX; break;
    case varShortInt: lo = INT8_MIN; hi = INT8_MAX; break;
    case varByte: lo = 0; hi = UINT8_MAX; break;
    case varWord: lo = 0; hi = UINT16_MAX; break;
    case varLongWord: lo = 0; hi = UINT32_MAX; break;
    default: lo = INT64_MIN; hi = INT64_MAX; break;
  }
}

// The element types an array may hold.
bool IsValidElemType(Word t) {
  return IsIntKind(t) || IsDoubleKind(t) || t == varCurrency || t == varOleStr ||
         t == varBoolean || t == varVariant || t == varString || t == varFMTBcd ||
         t == varSQLTimeStamp;
}

// ---- numeric helpers ----------------------------------------------------------------------

// Rounds to the nearest integer, halves to the even neighbour. NaN and infinities pass through.
long double RoundHalfEvenLD(long double x) {
  if (!std::isfinite(x)) return x;
  long double f = std::floor(x);
  long double d = x - f;
  if (d > 0.5L) return f + 1;
  if (d < 0.5L) return f;
  return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

// Int64 of an integral long double, or false when it does not fit (NaN and infinities too).
bool LDToInt64(long double x, Int64& out) {
  if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) return false;
  out = static_cast<Int64>(x);
  return true;
}

// Currency raw value divided by 10000, rounded half to even.
Int64 CurrRoundToInt(Int64 raw) {
  Int64 q = raw / 10000;
  Int64 r = raw % 10000;  // same sign as raw
  if (r > 5000 || (r == 5000 && (q & 1) != 0)) ++q;
  else if (r < -5000 || (r == -5000 && (q & 1) != 0)) --q;
  return q;
}

long double CurrToLD(Currency c) { return static_cast<long double>(c.Raw()) / 10000.0L; }

// The blank time stamp stands for the date 0.
double TimeStampToDouble(const TSQLTimeStamp& ts) { return SQLTimeStampToDateTime(ts).Value; }

// ---- conversions --------------------------------------------------------------------------

String StrOf(const Variant& v) {
  return v.VType() == varString ? A::Str(v) : UTF8Encode(A::Wide(v));
}

// The decimal value of a BCD as a long double (exact to 18 digits).
long double BcdToLD(const TBcd& b, Word dst) {
  Extended e = 0;
  if (!TryStrToFloat(BcdToStr(b), e)) CastError(varFMTBcd, dst);
  return e;
}

long double ToLD(const Variant& v, Word dst);

Int64 ToInt64(const Variant& v, Word dst) {
  Word t = v.VType();
  Int64 r = 0;
  if (IsIntKind(t)) {
    r = A::Int(v);
  } else {
    switch (t) {
      case varEmpty: r = 0; break;
      case varBoolean: r = A::Bool(v) ? -1 : 0; break;
      case varCurrency: r = CurrRoundToInt(A::Curr(v).Raw()); break;
      case varFMTBcd:
        try {
          r = BcdToInt64(A::Bcd(v));
        } catch (const EBcdOverflowException&) {
          OverflowError(t, dst);
        }
        break;
      case varString:
      case varOleStr: {
        String s = StrOf(v);
        if (!TryStrToInt64(s, r)) {
          Extended e = 0;
          if (!TryStrToFloat(s, e)) CastError(t, dst);
          if (!LDToInt64(RoundHalfEvenLD(e), r)) OverflowError(t, dst);
        }
        break;
      }
      default:  // floats, dates, time stamps; Null and arrays raise in ToLD
        if (!LDToInt64(RoundHalfEvenLD(ToLD(v, dst)), r)) OverflowError(t, dst);
        break;
    }
  }
  Int64 lo, hi;
  IntRange(dst, lo, hi);
  if (r < lo || r > hi) OverflowError(t, dst);
  return r;
}

long double ToLD(const Variant& v, Word dst) {
  Word t = v.VType();
  if (IsIntKind(t)) return static_cast<long double>(A::Int(v));
  switch (t) {
    case varEmpty: return 0;
    case varBoolean: return A::Bool(v) ? -1 : 0;
    case varSingle: case varDouble: case varDate: return A::Dbl(v);
    case varCurrency: return CurrToLD(A::Curr(v));
    case varString:
    case varOleStr: {
      Extended e = 0;
      if (dst == varDate) {
        TDateTime d;
        if (!TryStrToDateTime(StrOf(v), d)) CastError(t, dst);
        return d.Value;
      }
      if (!TryStrToFloat(StrOf(v), e)) CastError(t, dst);
      return e;
    }
    case varFMTBcd: return BcdToLD(A::Bcd(v), dst);
    case varSQLTimeStamp: return TimeStampToDouble(A::TS(v));
    default: CastError(t, dst);
  }
}

double ToDouble(const Variant& v, Word dst) {
  if (v.VType() == varFMTBcd) return BcdToDouble(A::Bcd(v));  // nearest double, rounded once
  long double x = ToLD(v, dst);
  if (std::isfinite(x) && std::fabs(x) > DBL_MAX) OverflowError(v.VType(), dst);
  return static_cast<double>(x);
}

float ToSingle(const Variant& v) {
  double x = ToDouble(v, varSingle);
  if (std::isfinite(x) && std::fabs(x) > FLT_MAX) OverflowError(v.VType(), varSingle);
  return static_cast<float>(x);
}

Currency ToCurrency(const Variant& v) {
  Word t = v.VType();
  constexpr Word dst = varCurrency;
  Int64 raw = 0;
  if (IsIntKind(t) || t == varBoolean) {
    Int64 i = ToInt64(v, varInt64);
    if (i > INT64_MAX / 10000 || i < INT64_MIN / 10000) OverflowError(t, dst);
    raw = i * 10000;
  } else {
    switch (t) {
      case varEmpty: break;
      case varCurrency: return A::Curr(v);
      case varString:
      case varOleStr: {
        String s = StrOf(v);
        Currency c;
        if (TryStrToCurr(s, c)) return c;
        Extended e = 0;
        if (TryStrToFloat(s, e)) OverflowError(t, dst);  // a number, but too large
        CastError(t, dst);
      }
      case varFMTBcd: {
        Currency c;
        if (!BCDToCurr(A::Bcd(v), c)) OverflowError(t, dst);
        return c;
      }
      default: {
        // Floats, dates and time stamps, rounded as every float-to-Currency conversion is.
        Currency c;
        if (!TryFloatToCurr(ToLD(v, dst), c)) OverflowError(t, dst);
        return c;
      }
    }
  }
  return Currency::FromRaw(raw);
}

bool ToBool(const Variant& v) {
  Word t = v.VType();
  if (IsIntKind(t)) return A::Int(v) != 0;
  switch (t) {
    case varEmpty: return false;
    case varBoolean: return A::Bool(v);
    case varCurrency: return A::Curr(v).Raw() != 0;
    case varString:
    case varOleStr: {
      bool b = false;
      if (!TryStrToBool(StrOf(v), b)) CastError(t, varBoolean);
      return b;
    }
    default: return ToLD(v, varBoolean) != 0;
  }
}

TDateTime ToDate(const Variant& v) {
  return TDateTime(ToDouble(v, varDate));
}

String ToStr(const Variant& v) {
  Word t = v.VType();
  if (IsIntKind(t)) return IntToStr(A::Int(v));
  switch (t) {
    case varEmpty: return String();
    case varBoolean: return BoolToStr(A::Bool(v), true);
    case varSingle: return FloatToStrF(A::Dbl(v), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(A::Dbl(v));
    case varDate: return DateTimeToStr(TDateTime(A::Dbl(v)));
    case varCurrency: return CurrToStr(A::Curr(v));
    case varString: return A::Str(v);
    case varOleStr: return UTF8Encode(A::Wide(v));
    case varFMTBcd: return BcdToStr(A::Bcd(v));
    case varSQLTimeStamp: return SQLTimeStampToStr("", A::TS(v));
    default: CastError(t, varString);
  }
}

WideString ToWide(const Variant& v) {
  if (v.VType() == varOleStr) return A::Wide(v);
  if (v.VType() == varNull || v.IsArray()) CastError(v.VType(), varOleStr);
  return UTF8Decode(ToStr(v));
}

TBcd Int64ToBcd(Int64 i) { return IntegerToBcd(i); }

TBcd DoubleToBcdChecked(double d, Word src) {
  if (!std::isfinite(d)) OverflowError(src, varFMTBcd);
  try {
    return DoubleToBcd(d);
  } catch (const EBcdOverflowException&) {
    OverflowError(src, varFMTBcd);
  }
}

TBcd ToBcd(const Variant& v) {
  Word t = v.VType();
  constexpr Word dst = varFMTBcd;
  if (IsIntKind(t)) return Int64ToBcd(A::Int(v));
  switch (t) {
    case varEmpty: return NullBcd;
    case varBoolean: return Int64ToBcd(A::Bool(v) ? -1 : 0);
    case varSingle: case varDouble: case varDate: return DoubleToBcdChecked(A::Dbl(v), t);
    case varCurrency: {
      TBcd b;
      if (!CurrToBCD(A::Curr(v), b)) OverflowError(t, dst);
      return b;
    }
    case varString:
    case varOleStr: {
      TBcd b;
      if (!TryStrToBcd(StrOf(v), b)) CastError(t, dst);
      return b;
    }
    case varFMTBcd: return A::Bcd(v);
    case varSQLTimeStamp: return DoubleToBcdChecked(TimeStampToDouble(A::TS(v)), t);
    default: CastError(t, dst);
  }
}

TSQLTimeStamp ToTimeStamp(const Variant& v) {
  Word t = v.VType();
  switch (t) {
    case varEmpty: return NullSQLTimeStamp;
    case varSQLTimeStamp: return A::TS(v);
    case varString:
    case varOleStr: {
      TSQLTimeStamp ts;
      if (!TryStrToSQLTimeStamp(StrOf(v), ts)) CastError(t, varSQLTimeStamp);
      return ts;
    }
    default: {
      if (t == varNull || v.IsArray()) CastError(t, varSQLTimeStamp);
      return DateTimeToSQLTimeStamp(TDateTime(ToDouble(v, varSQLTimeStamp)));
    }
  }
}

// Null and arrays convert to nothing but themselves (VarAsType handles those cases first).
void CheckScalar(const Variant& v, Word dst) {
  if (v.VType() == varNull || v.IsArray()) CastError(v.VType(), dst);
}

// The zero value an array element of type t starts with.
Variant ZeroOf(Word t) {
  if (IsIntKind(t)) return A::Make(t, Int64(0));
  switch (t) {
    case varSingle: case varDouble: case varDate: return A::Make(t, 0.0);
    case varCurrency: return Variant(Currency());
    case varBoolean: return Variant(false);
    case varString: return Variant(String());
    case varOleStr: return Variant(WideString());
    case varFMTBcd: return Variant(NullBcd);
    case varSQLTimeStamp: return Variant(NullSQLTimeStamp);
    default: return Variant();
  }
}

TVarArrayData& ArrayOf(const Variant& v) {
  if (!v.IsArray()) NotAnArrayError();
  return A::Arr(v);
}

size_t ElementSlot(const TVarArrayData& a, Integer index) {
  Int64 i = Int64(index) - a.Low;
  if (i < 0 || i >= Int64(a.Items.size())) BadIndexError();
  return size_t(i);
}

void CheckDim(const Variant& v, Integer dim) {
  ArrayOf(v);
  if (dim != 1) BadIndexError();
}

}  // namespace

// ---- Variant ------------------------------------------------------------------------------

namespace {
double CheckedDouble(long double v) {
  if (std::isfinite(v) && std::fabs(v) > DBL_MAX) throw EVariantOverflowError("Variant overflow");
  return static_cast<double>(v);
}
}  // namespace

Variant::Variant(long double v) : FVType(varDouble), FData(CheckedDouble(v)) {}

Variant::Variant(Char c) : FVType(varString), FData(CharToUTF8(c)) {}

SmallInt Variant::AsSmallint() const { CheckScalar(*this, varSmallint); return SmallInt(ToInt64(*this, varSmallint)); }
Integer Variant::AsInteger() const { CheckScalar(*this, varInteger); return Integer(ToInt64(*this, varInteger)); }
Int64 Variant::AsInt64() const { CheckScalar(*this, varInt64); return ToInt64(*this, varInt64); }
ShortInt Variant::AsShortInt() const { CheckScalar(*this, varShortInt); return ShortInt(ToInt64(*this, varShortInt)); }
Byte Variant::AsByte() const { CheckScalar(*this, varByte); return Byte(ToInt64(*this, varByte)); }
Word Variant::AsWord() const { CheckScalar(*this, varWord); return Word(ToInt64(*this, varWord)); }
LongWord Variant::AsLongWord() const { CheckScalar(*this, varLongWord); return LongWord(ToInt64(*this, varLongWord)); }
Single Variant::AsSingle() const { CheckScalar(*this, varSingle); return ToSingle(*this); }
Double Variant::AsDouble() const { CheckScalar(*this, varDouble); return ToDouble(*this, varDouble); }
Extended Variant::AsExtended() const { CheckScalar(*this, varDouble); return ToLD(*this, varDouble); }
Currency Variant::AsCurrency() const { CheckScalar(*this, varCurrency); return ToCurrency(*this); }
TDateTime Variant::AsDateTime() const { CheckScalar(*this, varDate); return ToDate(*this); }
bool Variant::AsBoolean() const { CheckScalar(*this, varBoolean); return ToBool(*this); }
String Variant::AsString() const { CheckScalar(*this, varString); return ToStr(*this); }
WideString Variant::AsWideString() const { return ToWide(*this); }
TBcd Variant::AsBcd() const { CheckScalar(*this, varFMTBcd); return ToBcd(*this); }
TSQLTimeStamp Variant::AsSQLTimeStamp() const { return ToTimeStamp(*this); }

Variant Variant::Element(Integer index) const {
  const TVarArrayData& a = ArrayOf(*this);
  return a.Items[ElementSlot(a, index)];
}

void Variant::SetElement(Integer index, const Variant& value) {
  TVarArrayData& a = ArrayOf(*this);
  size_t slot = ElementSlot(a, index);
  // Convert before storing, so that a failed conversion leaves the element as it was. An
  // array may not hold itself: the value is a copy, so assigning an array to one of its own
  // elements stores the array as it was before the write.
  Variant converted = VarAsType(value, a.ElemType);
  a.Items[slot] = std::move(converted);
}

// ---- special values and type tests --------------------------------------------------------

Variant Unassigned() { return Variant(); }
Variant Null() { return Variant(varNull, std::monostate()); }

Word VarType(const Variant& v) { return v.VType(); }
bool VarIsType(const Variant& v, Word varType) { return v.VType() == varType; }
bool VarIsNull(const Variant& v) { return v.VType() == varNull; }
bool VarIsEmpty(const Variant& v) { return v.VType() == varEmpty; }
bool VarIsClear(const Variant& v) { return v.VType() == varEmpty; }
bool VarIsArray(const Variant& v) { return v.IsArray(); }
bool VarIsStr(const Variant& v) { return v.VType() == varString || v.VType() == varOleStr; }
bool VarIsOrdinal(const Variant& v) { return IsIntKind(v.VType()) || v.VType() == varBoolean; }
bool VarIsFloat(const Variant& v) {
  Word t = v.VType();
  return t == varSingle || t == varDouble || t == varCurrency;
}
bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsFMTBcd(const Variant& v) { return v.VType() == varFMTBcd; }
bool VarIsSQLTimeStamp(const Variant& v) { return v.VType() == varSQLTimeStamp; }
void VarClear(Variant& v) { v = Variant(); }

String VarTypeAsText(Word varType) {
  String prefix;
  if (varType & varByRef) prefix += "ByRef ";
  if (varType & varArray) prefix += "Array ";
  Word t = varType & varTypeMask;
  static const char* const kNames[] = {
      "Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency", "Date",
      "OleStr", "Dispatch", "Error", "Boolean", "Variant", "Unknown", "Decimal", nullptr,
      "ShortInt", "Byte", "Word", "LongWord", "Int64"};
  const char* name = nullptr;
  if (t < sizeof(kNames) / sizeof(kNames[0])) name = kNames[t];
  else if (t == varString) name = "String";
  else if (t == varFMTBcd) name = "FMTBcdVariantType";
  else if (t == varSQLTimeStamp) name = "SQLTimeStampVariantType";
  if (name) return prefix + name;
  static const char kHex[] = "0123456789ABCDEF";
  String hex = "$";
  for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(t >> shift) & 0xF];
  return prefix + hex;
}

// ---- conversion functions -----------------------------------------------------------------

String VarToStr(const Variant& v) { return v.IsNull() ? String() : v.AsString(); }
String VarToStrDef(const Variant& v, const String& def) { return v.IsNull() ? def : v.AsString(); }
WideString VarToWideStr(const Variant& v) { return v.IsNull() ? WideString() : v.AsWideString(); }
WideString VarToWideStrDef(const Variant& v, const WideString& def) {
  return v.IsNull() ? def : v.AsWideString();
}
TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }
TBcd VarToBcd(const Variant& v) { return v.IsNull() ? NullBcd : v.AsBcd(); }
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v) {
  return v.IsNull() ? NullSQLTimeStamp : v.AsSQLTimeStamp();
}

Variant VarAsType(const Variant& v, Word varType) {
  if (varType & varArray) {
    Word elem = varType & varTypeMask;
    if ((varType & ~(varArray | varTypeMask)) != 0 || !IsValidElemType(elem)) BadVarTypeError();
    if (!v.IsArray()) CastError(v.VType(), varType);
    if (v.VType() == varType) return v;
    const TVarArrayData& src = A::Arr(v);
    Integer high = Integer(Int64(src.Low) + Int64(src.Items.size()) - 1);
    Variant r = VarArrayCreate({src.Low, high}, elem);
    TVarArrayData& dst = A::Arr(r);
    for (size_t i = 0; i < src.Items.size(); ++i) dst.Items[i] = VarAsType(src.Items[i], elem);
    return r;
  }
  switch (varType) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varVariant: return v;
    default: break;
  }
  if (!IsValidElemType(varType)) BadVarTypeError();
  if (v.VType() == varType) return v;
  CheckScalar(v, varType);
  if (IsIntKind(varType)) return A::Make(varType, ToInt64(v, varType));
  switch (varType) {
    case varSingle: return Variant(ToSingle(v));
    case varDouble: return Variant(ToDouble(v, varDouble));
    case varDate: return Variant(ToDate(v));
    case varCurrency: return Variant(ToCurrency(v));
    case varBoolean: return Variant(ToBool(v));
    case varString: return Variant(ToStr(v));
    case varOleStr: return Variant(ToWide(v));
    case varFMTBcd: return Variant(ToBcd(v));
    case varSQLTimeStamp: return Variant(ToTimeStamp(v));
    default: BadVarTypeError();
  }
}

Variant VarFMTBcdCreate(const TBcd& v) { return Variant(v); }
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& v) { return Variant(v); }
Variant VarSQLTimeStampCreate(TDateTime v) { return Variant(DateTimeToSQLTimeStamp(v)); }

// ---- arrays -------------------------------------------------------------------------------

Variant VarArrayCreate(std::initializer_list<Integer> bounds, Word varType) {
  if (bounds.size() != 2 || !IsValidElemType(varType)) ArrayCreateError();
  Integer low = bounds.begin()[0];
  Integer high = bounds.begin()[1];
  Int64 count = Int64(high) - Int64(low) + 1;
  if (count < 0) ArrayCreateError();
  auto data = std::make_unique<TVarArrayData>();
  data->Low = low;
  data->ElemType = varType;
  try {
    data->Items.assign(size_t(count), ZeroOf(varType));
  } catch (const std::bad_alloc&) {
    ArrayCreateError();
  } catch (const std::length_error&) {
    ArrayCreateError();
  }
  return Variant(Word(varArray | varType), TVarArrayBox(std::move(data)));
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  Variant r = VarArrayCreate({0, Integer(values.size()) - 1}, varVariant);
  A::Arr(r).Items = values;
  return r;
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::vector<Variant>(values));
}

Integer VarArrayDimCount(const Variant& v) { return v.IsArray() ? 1 : 0; }

Integer VarArrayLowBound(const Variant& v, Integer dim) {
  CheckDim(v, dim);
  return A::Arr(v).Low;
}

Integer VarArrayHighBound(const Variant& v, Integer dim) {
  CheckDim(v, dim);
  const TVarArrayData& a = A::Arr(v);
  return Integer(Int64(a.Low) + Int64(a.Items.size()) - 1);
}

Variant VarArrayGet(const Variant& v, Integer index) { return v.Element(index); }
void VarArrayPut(Variant& v, const Variant& value, Integer index) { v.SetElement(index, value); }

// ---- comparison ---------------------------------------------------------------------------
//
//   left \ right    Null        Empty            number / Boolean / Date      String                    array
//   Null            equal       less             less                         less                      less
//   Empty           greater     equal            as 0 (False, date 0)         as ''                     not equal
//   number ...      greater     as 0             by value                     string made that kind     not equal
//   String          greater     as ''            string made that kind        AnsiCompareStr, then      not equal
//                                                                             bytes (case-sensitive)
//   array           greater     not equal        not equal                    not equal                 equal when all
//                                                                                                       elements are
//
// "by value": the integer kinds and Booleans (True = -1) exactly as 64-bit integers; Currency
// exactly against integers and Currency; a float or date against an integer exactly, against a
// float, date or Currency as doubles. NaN equals NaN and sorts before every other number.
// FMTBcd compares by decimal value with integers, Currency, strings and other BCDs (exactly),
// with floats and dates as doubles. A time stamp compares field by field with another one
// and as its date with everything else; Empty is the blank time stamp / NullBcd against those.
// "string made that kind": converted to a Double (for numbers), Date, Boolean, FMTBcd or
// SQLTimeStamp as the other side is; a string that does not convert raises the cast error.
// "not equal" has no order: <, >, <= and >= raise EVariantInvalidOpError for it, == is false.
namespace {

enum TCmpKind { ckNull, ckEmpty, ckInt, ckFloat, ckCurr, ckStr, ckBcd, ckTS, ckArray };

TCmpKind KindOf(const Variant& v) {
  Word t = v.VType();
  if (v.IsArray()) return ckArray;
  if (IsIntKind(t) || t == varBoolean) return ckInt;
  switch (t) {
    case varNull: return ckNull;
    case varEmpty: return ckEmpty;
    case varSingle: case varDouble: case varDate: return ckFloat;
    case varCurrency: return ckCurr;
    case varString: case varOleStr: return ckStr;
    case varFMTBcd: return ckBcd;
    default: return ckTS;
  }
}

template <class T>
TVariantRelationship Rel(const T& a, const T& b) {
  if (a < b) return vrLessThan;
  if (b < a) return vrGreaterThan;
  return vrEqual;
}

TVariantRelationship Flip(TVariantRelationship r) {
  if (r == vrLessThan) return vrGreaterThan;
  if (r == vrGreaterThan) return vrLessThan;
  return r;
}

// NaN first, then by value.
TVariantRelationship RelLD(long double a, long double b) {
  bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na && nb ? vrEqual : (na ? vrLessThan : vrGreaterThan);
  return Rel(a, b);
}

TVariantRelationship RelBcd(const TBcd& a, const TBcd& b) {
  Integer c = BcdCompare(a, b);
  return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual);
}

TVariantRelationship RelTS(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  auto key = [](const TSQLTimeStamp& t) {
    return std::make_tuple(Int64(t.Year), t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Fractions);
  };
  return Rel(key(a), key(b));
}

// A value of one of the numeric kinds as a long double, for comparison with a float.
long double NumLD(const Variant& v) {
  switch (KindOf(v)) {
    case ckInt: return static_cast<long double>(ToInt64(v, varInt64));
    case ckCurr: return CurrToLD(A::Curr(v));
    case ckTS: return TimeStampToDouble(A::TS(v));
    default: return A::Dbl(v);
  }
}

// Both sides are numbers, BCDs or time stamps, neither Empty nor Null.
TVariantRelationship CompareNumbers(const Variant& a, const Variant& b) {
  TCmpKind ka = KindOf(a), kb = KindOf(b);
  if (kb < ka) return Flip(CompareNumbers(b, a));
  // Now ka <= kb in the order ckInt, ckFloat, ckCurr, ckBcd, ckTS.
  switch (ka) {
    case ckInt:
      switch (kb) {
        case ckInt: return Rel(ToInt64(a, varInt64), ToInt64(b, varInt64));
        case ckFloat: return RelLD(NumLD(a), NumLD(b));
        case ckCurr: {
          __int128 x = __int128(ToInt64(a, varInt64)) * 10000;
          return Rel(x, __int128(A::Curr(b).Raw()));
        }
        case ckBcd: return RelBcd(Int64ToBcd(ToInt64(a, varInt64)), A::Bcd(b));
        default: return RelLD(NumLD(a), NumLD(b));
      }
    case ckFloat:
    case ckCurr:
      if (ka == ckCurr && kb == ckCurr) return Rel(A::Curr(a).Raw(), A::Curr(b).Raw());
      if (ka == ckCurr && kb == ckBcd) return RelBcd(ToBcd(a), A::Bcd(b));
      if (kb == ckBcd) return RelLD(double(NumLD(a)), BcdToDouble(A::Bcd(b)));
      // Floats against floats, dates, Currency and time stamps: in double precision, so that
      // Currency 0.1 equals the double 0.1.
      return RelLD(double(NumLD(a)), double(NumLD(b)));
    case ckBcd:
      if (kb == ckBcd) return RelBcd(A::Bcd(a), A::Bcd(b));
      return RelLD(BcdToDouble(A::Bcd(a)), double(NumLD(b)));
    default:
      return RelTS(A::TS(a), A::TS(b));
  }
}

// a is a string, b a scalar of another kind (not Null, not Empty).
TVariantRelationship CompareStrWith(const Variant& a, const Variant& b) {
  switch (KindOf(b)) {
    case ckInt:
      if (b.VType() == varBoolean) return CompareNumbers(Variant(ToBool(a)), b);
      return RelLD(ToLD(a, varDouble), NumLD(b));
    case ckFloat:
      if (b.VType() == varDate) return RelLD(ToLD(a, varDate), NumLD(b));
      return RelLD(double(ToDouble(a, varDouble)), double(NumLD(b)));
    case ckCurr: return RelLD(ToLD(a, varDouble), NumLD(b));
    case ckBcd: return RelBcd(ToBcd(a), A::Bcd(b));
    default: return RelTS(ToTimeStamp(a), A::TS(b));
  }
}

TVariantRelationship CompareStrings(const Variant& a, const Variant& b) {
  String x = StrOf(a), y = StrOf(b);
  Integer c = AnsiCompareStr(x, y);
  if (c == 0) c = x.compare(y);  // texts that collate alike still differ unless equal bytes
  return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual);
}

bool ArraysEqual(const Variant& a, const Variant& b) {
  const TVarArrayData& x = A::Arr(a);
  const TVarArrayData& y = A::Arr(b);
  if (x.Items.size() != y.Items.size()) return false;
  for (size_t i = 0; i < x.Items.size(); ++i)
    if (!(x.Items[i] == y.Items[i])) return false;
  return true;
}

Variant EmptyAs(const Variant& other) {
  switch (KindOf(other)) {
    case ckInt: return other.VType() == varBoolean ? Variant(false) : Variant(0);
    case ckFloat: return A::Make(other.VType(), 0.0);
    case ckCurr: return Variant(Currency());
    case ckStr: return Variant(String());
    case ckBcd: return Variant(NullBcd);
    default: return Variant(NullSQLTimeStamp);
  }
}

}  // namespace

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  TCmpKind ka = KindOf(a), kb = KindOf(b);
  if (ka == ckNull || kb == ckNull) {
    if (ka == kb) return vrEqual;
    return ka == ckNull ? vrLessThan : vrGreaterThan;
  }
  if (ka == ckArray || kb == ckArray) {
    if (ka == kb && ArraysEqual(a, b)) return vrEqual;
    return vrNotEqual;
  }
  if (ka == ckEmpty || kb == ckEmpty) {
    if (ka == kb) return vrEqual;
    if (ka == ckEmpty) return VarCompareValue(EmptyAs(b), b);
    return VarCompareValue(a, EmptyAs(a));
  }
  if (ka == ckStr && kb == ckStr) return CompareStrings(a, b);
  if (ka == ckStr) return CompareStrWith(a, b);
  if (kb == ckStr) return Flip(CompareStrWith(b, a));
  return CompareNumbers(a, b);
}

namespace {
TVariantRelationship OrderOf(const Variant& a, const Variant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  if (r == vrNotEqual) InvalidOpError();
  return r;
}
}  // namespace

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return OrderOf(a, b) == vrLessThan; }
bool operator>(const Variant& a, const Variant& b) { return OrderOf(a, b) == vrGreaterThan; }
bool operator<=(const Variant& a, const Variant& b) { return OrderOf(a, b) != vrGreaterThan; }
bool operator>=(const Variant& a, const Variant& b) { return OrderOf(a, b) != vrLessThan; }
