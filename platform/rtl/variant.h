// Variant: one value of any of the runtime's plain kinds, with the class library's type codes,
// conversions, one-dimensional variant arrays and comparison rules.
//
// A Variant is a value: copying it copies the value (an array is copied element by element).
// The numeric kinds live inside the object; only strings, arrays and nothing else use the heap.
// There are no implicit conversions out of a Variant: read it through the As... members or
// the Var... functions, which convert with the class library's rules and raise
// EVariantTypeCastError / EVariantOverflowError when a value does not convert.
#pragma once

#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

#include "platform/rtl/bcd.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sqltimestamp.h"
#include "platform/rtl/types.h"

// Type codes, as VarType answers them.
constexpr Word varEmpty = 0x0000;
constexpr Word varNull = 0x0001;
constexpr Word varSmallint = 0x0002;
constexpr Word varInteger = 0x0003;
constexpr Word varSingle = 0x0004;
constexpr Word varDouble = 0x0005;
constexpr Word varCurrency = 0x0006;
constexpr Word varDate = 0x0007;
constexpr Word varOleStr = 0x0008;  // WideString
constexpr Word varDispatch = 0x0009;  // never held; named only in type texts
constexpr Word varError = 0x000A;     // never held; named only in type texts
constexpr Word varBoolean = 0x000B;
constexpr Word varVariant = 0x000C;  // element type of an array of Variants
constexpr Word varUnknown = 0x000D;  // never held; named only in type texts
constexpr Word varShortInt = 0x0010;
constexpr Word varByte = 0x0011;
constexpr Word varWord = 0x0012;
constexpr Word varLongWord = 0x0013;
constexpr Word varInt64 = 0x0014;
constexpr Word varString = 0x0100;  // String (UTF-8 bytes)
// The two custom kinds of the database runtime: a format BCD and an SQL time stamp.
constexpr Word varFMTBcd = 0x0110;
constexpr Word varSQLTimeStamp = 0x0111;
constexpr Word varTypeMask = 0x0FFF;
constexpr Word varArray = 0x2000;  // or-ed with the element type
constexpr Word varByRef = 0x4000;  // never held; named only in type texts

// The variant errors beyond the ones every unit sees (exceptions.h).
LU_EXCEPTION_CLASS(EVariantInvalidOpError, EVariantError);    // "Invalid variant operation"
LU_EXCEPTION_CLASS(EVariantBadVarTypeError, EVariantError);   // "Invalid variant type"
LU_EXCEPTION_CLASS(EVariantArrayCreateError, EVariantError);  // "Error creating variant or safe array"
LU_EXCEPTION_CLASS(EVariantNotAnArrayError, EVariantError);   // "Variant is not an array"
LU_EXCEPTION_CLASS(EVariantInvalidArgError, EVariantError);   // "Invalid argument"

class Variant;

namespace lu_variant_detail {
struct TVarArrayData;
// Owns an array's elements and copies them deeply, so that a Variant keeps value semantics.
class TVarArrayBox {
 public:
  explicit TVarArrayBox(std::unique_ptr<TVarArrayData> data);
  TVarArrayBox(const TVarArrayBox& other);
  TVarArrayBox(TVarArrayBox&& other) noexcept;
  TVarArrayBox& operator=(const TVarArrayBox& other);
  TVarArrayBox& operator=(TVarArrayBox&& other) noexcept;
  ~TVarArrayBox();
  TVarArrayData& Data() const { return *FData; }

 private:
  std::unique_ptr<TVarArrayData> FData;
};
}  // namespace lu_variant_detail

class Variant {
 public:
  Variant() = default;  // Unassigned (varEmpty)
  Variant(bool v) : FVType(varBoolean), FData(v) {}
  Variant(SmallInt v) : FVType(varSmallint), FData(Int64(v)) {}
  Variant(int v) : FVType(varInteger), FData(Int64(v)) {}
  Variant(long v) : FVType(varInt64), FData(Int64(v)) {}
  Variant(long long v) : FVType(varInt64), FData(Int64(v)) {}
  Variant(ShortInt v) : FVType(varShortInt), FData(Int64(v)) {}
  Variant(Byte v) : FVType(varByte), FData(Int64(v)) {}
  Variant(Word v) : FVType(varWord), FData(Int64(v)) {}
  Variant(LongWord v) : FVType(varLongWord), FData(Int64(v)) {}
  Variant(float v) : FVType(varSingle), FData(double(v)) {}
  Variant(double v) : FVType(varDouble), FData(v) {}
  // Extended is held as a double, as the class library's variant does; a value beyond
  // the double range raises EVariantOverflowError.
  Variant(long double v);
  Variant(Currency v) : FVType(varCurrency), FData(v) {}
  Variant(TDateTime v) : FVType(varDate), FData(v.Value) {}
  // A character becomes a one-character string, as the class library's Char assignment.
  Variant(char c) : FVType(varString), FData(String(1, c)) {}
  Variant(Char c);
  Variant(const char* s) : FVType(varString), FData(String(s ? s : "")) {}
  Variant(char* s) : Variant(static_cast<const char*>(s)) {}
  Variant(const String& s) : FVType(varString), FData(s) {}
  Variant(String&& s) : FVType(varString), FData(std::move(s)) {}
  Variant(const WideString& s) : FVType(varOleStr), FData(s) {}
  Variant(WideString&& s) : FVType(varOleStr), FData(std::move(s)) {}
  Variant(const char16_t* s) : FVType(varOleStr), FData(WideString(s ? s : u"")) {}
  Variant(const TBcd& v) : FVType(varFMTBcd), FData(v) {}
  Variant(const TSQLTimeStamp& v) : FVType(varSQLTimeStamp), FData(v) {}
  // Any other pointer would silently become a Boolean; refuse it at compile time.
  template <class T>
  Variant(T*) = delete;
  Variant(std::nullptr_t) = delete;
  Variant(char16_t) = delete;  // would promote to an integer; build a WideString instead

  // The type code: varEmpty .. varInt64, varString, varFMTBcd, varSQLTimeStamp, or
  // varArray or-ed with the element type.
  Word VType() const { return FVType; }
  bool IsNull() const { return FVType == varNull; }
  bool IsEmpty() const { return FVType == varEmpty; }
  bool IsArray() const { return (FVType & varArray) != 0; }

  // Casts with the class library's conversions (see the table in variant.cpp). Empty reads
  // as 0, '', False or the zero date; Null and arrays raise EVariantTypeCastError; a value
  // outside the target's range raises EVariantOverflowError.
  SmallInt AsSmallint() const;
  Integer AsInteger() const;
  Int64 AsInt64() const;
  ShortInt AsShortInt() const;
  Byte AsByte() const;
  Word AsWord() const;
  LongWord AsLongWord() const;
  Single AsSingle() const;
  Double AsDouble() const;
  Extended AsExtended() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  String AsString() const;
  WideString AsWideString() const;
  TBcd AsBcd() const;
  TSQLTimeStamp AsSQLTimeStamp() const;

  // Elements of a one-dimensional array, by index within its bounds. A write converts
  // the value to the element type (any value for an array of varVariant). A non-array
  // raises EVariantNotAnArrayError, an index outside the bounds EVariantBadIndexError.
  Variant Element(Integer index) const;
  void SetElement(Integer index, const Variant& value);

 private:
  friend Variant Null();
  friend Variant VarArrayCreate(std::initializer_list<Integer> bounds, Word varType);
  friend class TVariantAccess;

  using TStorage = std::variant<std::monostate, bool, Int64, double, Currency, String, WideString,
                                TBcd, TSQLTimeStamp, lu_variant_detail::TVarArrayBox>;
  Variant(Word vtype, TStorage data) : FVType(vtype), FData(std::move(data)) {}

  // Integer kinds are held as Int64 (always within their kind's range), Single and Date
  // as double (a Single's double is exactly the float value).
  Word FVType = varEmpty;
  TStorage FData;
};

// The two special values.
Variant Unassigned();
Variant Null();

// Type tests.
Word VarType(const Variant& v);
bool VarIsType(const Variant& v, Word varType);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsClear(const Variant& v);    // Empty
bool VarIsArray(const Variant& v);
bool VarIsStr(const Variant& v);      // String or OleStr
bool VarIsOrdinal(const Variant& v);  // the integer kinds and Boolean
bool VarIsFloat(const Variant& v);    // Single, Double, Currency
bool VarIsNumeric(const Variant& v);  // ordinal or float
bool VarIsFMTBcd(const Variant& v);
bool VarIsSQLTimeStamp(const Variant& v);
void VarClear(Variant& v);

// The type's name as the conversion errors print it: "Empty", "Null", "Smallint", "Integer",
// "Single", "Double", "Currency", "Date", "OleStr", "Boolean", "Variant", "ShortInt", "Byte",
// "Word", "LongWord", "Int64", "String", "FMTBcdVariantType", "SQLTimeStampVariantType";
// an array is "Array " + its element type's name; an unknown code is "$" + 4 hex digits.
String VarTypeAsText(Word varType);

// Conversions. VarToStr and VarToWideStr give '' for Null (VarToStrDef its default);
// VarToDateTime raises for Null. VarToBcd and VarToSQLTimeStamp give NullBcd and
// NullSQLTimeStamp for Null and Empty, as the database code expects of them.
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);
WideString VarToWideStr(const Variant& v);
WideString VarToWideStrDef(const Variant& v, const WideString& def);
TDateTime VarToDateTime(const Variant& v);
TBcd VarToBcd(const Variant& v);
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v);

// The value converted to another kind. varEmpty and varNull give Unassigned and Null;
// Null into any other kind raises EVariantTypeCastError; an array converts element by
// element into another array type (varArray or-ed with the element type); an unknown
// type code raises EVariantBadVarTypeError.
Variant VarAsType(const Variant& v, Word varType);

Variant VarFMTBcdCreate(const TBcd& v);
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& v);
Variant VarSQLTimeStampCreate(TDateTime v);

// Arrays: one dimension only. VarArrayCreate({low, high}, elementType) makes high - low + 1
// elements of the element type's zero value (Unassigned for varVariant); high may be
// low - 1 for an empty array. Other bound counts, high < low - 1 and element types that an
// array cannot hold (varEmpty, varNull, the never-held codes, arrays) raise
// EVariantArrayCreateError. VarArrayOf gives an array of varVariant with bounds 0 .. n - 1.
Variant VarArrayCreate(std::initializer_list<Integer> bounds, Word varType);
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
Integer VarArrayDimCount(const Variant& v);  // 1 for an array, 0 otherwise
Integer VarArrayLowBound(const Variant& v, Integer dim);
Integer VarArrayHighBound(const Variant& v, Integer dim);
Variant VarArrayGet(const Variant& v, Integer index);
void VarArrayPut(Variant& v, const Variant& value, Integer index);

// Comparison; the rules are the table in variant.cpp. In short: Null equals only Null and
// sorts before everything; Empty is the zero value of the other side; numbers compare by
// value across kinds; strings compare case-sensitively; a string against a number, date
// or Boolean is converted to that kind first (raising when it does not convert); arrays
// are equal when their elements are, and have no order.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

bool operator==(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);
