// The accessor family: conversions per type and kind with their errors, reads of NULL,
// byte layouts, ordering, copies to and from fields and parameters, and "Data" per type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "tests/runtime/unival_fixture.h"

using namespace unival_fixture;

namespace {

using TOp = std::function<void(TzoUniValue*)>;
using TRead = std::function<String(TzoUniValue*)>;

// Writes and reads as small building blocks of the tables below.
TOp SetS(const String& s) { return [s](TzoUniValue* v) { v->SetAsString(s); }; }
// Each builder captures its argument by value, so a table row can be built first and its write run
// later inside Outcome, when the temporaries that made the row are gone.
TOp SetI(Integer i) { return [i](TzoUniValue* v) { v->SetAsInteger(i); }; }
TOp SetL(Int64 i) { return [i](TzoUniValue* v) { v->SetAsLargeInt(i); }; }
TOp SetF(double d) { return [d](TzoUniValue* v) { v->SetAsFloat(d); }; }
TOp SetB(bool b) { return [b](TzoUniValue* v) { v->SetAsBoolean(b); }; }
TOp SetD(double d) { return [d](TzoUniValue* v) { v->SetAsDateTime(TDateTime(d)); }; }
TOp SetV(const Variant& x) { return [x](TzoUniValue* v) { v->SetAsVariant(x); }; }
// The text is parsed when the write runs, not when the row is built, so a failing StrToBcd would
// surface as the row's outcome. Just the pointer is captured, so the text must outlive the row, as
// a string literal does.
TOp SetBcd(const char* s) { return [s](TzoUniValue* v) { v->SetAsBCD(StrToBcd(s)); }; }
// This builder and SetWide, SetTs and SetCurr call the value's current accessor directly, so the
// row tests how that type's accessor takes a foreign kind: with a conversion or with an access
// error.
TOp SetBytes(const Variant& x) {
  return [x](TzoUniValue* v) { v->Accessor()->SetAsByteArray(x); };
}
TOp SetWide(const WideString& w) {
  return [w](TzoUniValue* v) { v->Accessor()->SetAsWideString(w); };
}
TOp SetTs(const TSQLTimeStamp& t) {
  return [t](TzoUniValue* v) { v->Accessor()->SetAsSQLTimeStamp(t); };
}
TOp SetCurr(Currency c) { return [c](TzoUniValue* v) { v->Accessor()->SetAsCurrency(c); }; }

// The readers turn each kind of result into text, so one String column can hold the expectation of
// any row. They catch nothing; an exception from the getter passes on to Outcome.
String AsS(TzoUniValue* v) { return v->AsString(); }
String AsI(TzoUniValue* v) { return IntToStr(v->AsInteger()); }
String AsL(TzoUniValue* v) { return IntToStr(v->AsLargeInt()); }
String AsF(TzoUniValue* v) { return FloatToStr(v->AsFloat()); }
String AsB(TzoUniValue* v) { return BoolToStr(v->AsBoolean(), true); }
// Shows the raw day number instead of a formatted date, which keeps the check independent of date
// formats. The fraction is the part of the day: 10:30 is 10.5 / 24 = 0.4375.
String AsD(TzoUniValue* v) { return FloatToStr(v->AsDateTime().Value); }
String AsBcd(TzoUniValue* v) { return BcdToStr(v->AsBCD()); }
String AsCurr(TzoUniValue* v) { return CurrToStr(v->Accessor()->GetAsCurrency()); }
String AsW(TzoUniValue* v) { return UTF8Encode(v->Accessor()->GetAsWideString()); }
// Names the variant's type and ignores its content, so a row can tell an Integer from a Double
// that holds the same number.
String AsVT(TzoUniValue* v) { return VarTypeAsText(v->AsVariant().VType()); }
// The parts are printed without leading zeros and without fractions of a second, so half past ten
// reads "10:30:0" in the tables.
String AsTs(TzoUniValue* v) {
  TSQLTimeStamp t = v->AsSQLTimeStamp();
  return Format("%d-%d-%d %d:%d:%d", {t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second});
}
// Dumps the content in memory order, so on a little-endian machine the low byte comes first:
// 0x01020304 gives "04030201". The length comes from DataSize, which makes terminators and zero
// bytes visible; a size of 0 gives an empty text.
String AsHex(TzoUniValue* v) {
  String out;
  const auto* b = static_cast<const Byte*>(v->Buffer());
  for (Integer i = 0; i < v->DataSize(); ++i) out += IntToHex(Integer(b[i]), 2);
  return out;
}
String AsNull(TzoUniValue* v) { return v->IsNull() ? "NULL" : "not NULL"; }
// Null is tested first because it has no array bounds to loop over. The loop takes its bounds from
// the array itself, and each element is printed as a decimal number, such as "Array Byte: 65 0"
// for the text "A" with its terminator.
String AsArray(TzoUniValue* v) {
  Variant a = v->AsByteArray();
  if (VarIsNull(a)) return "Null";
  String out = VarTypeAsText(a.VType()) + ":";
  for (Integer i = VarArrayLowBound(a, 1); i <= VarArrayHighBound(a, 1); ++i)
    out += " " + IntToStr(a.Element(i).AsInteger());
  return out;
}

// What a write followed by a read gives: the read's text, or "!Class: message" of the
// exception that either raised.
String Outcome(TFieldType Type, const TOp& Write, const TRead& Read) {
  // A fresh value per call keeps rows independent of each other and of their order in a table.
  PValue v = MakeTyped(Type);
  try {
    // Calling an empty std::function would throw std::bad_function_call, which is no Exception and
    // would escape the handler below. The NULL tests pass nullptr here to read a value that was
    // never written.
    if (Write) Write(v.get());
    return Read(v.get());
  } catch (const Exception& e) {
    // The leading "!" keeps an error apart from a text that was read. Write and read share one try
    // block, so the outcome does not tell which of them raised; a row that cares must pick a read
    // that cannot fail for its type.
    return String("!") + e.ClassName() + ": " + e.Message();
  }
}

// The kind must be spelled as the accessor's message spells it, such as "LargeInt" or "DateTime".
// Since the text takes part in an exact comparison, a changed message breaks the rows that use
// this helper.
String Access(const char* Kind) {
  return String("!EDatabaseError: Cannot access field 'UniValue' as type ") + Kind;
}
// Takes the number as text because the message shows it formatted: 3e9 appears as "3000000000",
// 1e19 as "1E19" and a NaN as "NAN".
String Range(const char* Text, const char* Kind) {
  return String("!EConvertError: Value ") + Text + " is out of the range of " + Kind;
}

struct TConvCase {
  const char* Name;
  TFieldType Type;
  TOp Write;
  TRead Read;
  // Holds the complete outcome, either the text of the read or the "!Class: message" form, so
  // successes and failures can share a table.
  String Expected;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports each broken row, identified
// by its name.
void RunTable(const std::vector<TConvCase>& Cases) {
  for (const TConvCase& c : Cases)
    EXPECT_EQ(Outcome(c.Type, c.Write, c.Read), c.Expected) << c.Name;
}

// Date-times count days, with the time as a fraction. The fraction .4375 is 7/16 and therefore
// exact in binary, so these values can be compared as text after a round trip without rounding
// noise.
const double kDay = 45366;           // 2024-03-15
const double kDayTime = 45366.4375;  // 2024-03-15 10:30

// ---- Conversions, per accessor ---------------------------------------------------------

TEST(AccessorConversions, StringAndWideString) {
  // Text is stored with its terminator counted in the size: "ab" takes three bytes, and the wide
  // form ends in two zero bytes, with U+00E9 stored as E9 00. Boolean reads go by the first letter
  // in either case, so "yes" and "t" are True while "no" and an empty text are False. An empty
  // text is still an error as an integer, and "1e400" raises instead of turning into infinity.
  // Bytes that are not valid UTF-8 must survive in both the narrow and the wide type.
  RunTable({
      {"text stored with its terminator", ftString, SetS("ab"), AsHex, "616200"},
      {"boolean True as T", ftString, SetB(true), AsS, "T"},
      {"boolean False as F", ftString, SetB(false), AsS, "F"},
      {"y reads True", ftString, SetS("yes"), AsB, "True"},
      {"Y reads True", ftString, SetS("Y"), AsB, "True"},
      {"t reads True", ftString, SetS("t"), AsB, "True"},
      {"n reads False", ftString, SetS("no"), AsB, "False"},
      {"empty reads False", ftString, SetS(""), AsB, "False"},
      {"integer as text", ftString, SetI(-5), AsS, "-5"},
      {"float as text", ftString, SetF(1.5), AsS, "1.5"},
      {"date-time as text", ftString, SetD(kDayTime), AsS, "2024-03-15 10:30:00"},
      {"BCD as text", ftString, SetBcd("12.50"), AsS, "12.5"},
      {"variant as text", ftString, SetV(Variant(7)), AsS, "7"},
      {"time stamp as text", ftString, SetTs(DateTimeToSQLTimeStamp(TDateTime(kDayTime))), AsS,
       "2024-03-15 10:30:00"},
      {"parses integers", ftString, SetS("12"), AsI, "12"},
      {"parses large integers", ftString, SetS("9223372036854775807"), AsL,
       "9223372036854775807"},
      {"parses floats", ftString, SetS("1.25"), AsF, "1.25"},
      {"parses dates", ftString, SetS("2024-03-15"), AsD, "45366"},
      {"parses BCD", ftString, SetS("1.50"), AsBcd, "1.5"},
      {"parses time stamps", ftString, SetS("2024-03-15 10:30"), AsTs, "2024-3-15 10:30:0"},
      {"string variant", ftString, SetS("x"), AsVT, "String"},
      {"byte array keeps the terminator", ftString, SetS("A"), AsArray, "Array Byte: 65 0"},
      {"not an integer", ftString, SetS("abc"), AsI,
       "!EConvertError: 'abc' is not a valid integer value"},
      {"empty text is no integer", ftString, SetS(""), AsI,
       "!EConvertError: '' is not a valid integer value"},
      {"float beyond double", ftString, SetS("1e400"), AsF,
       "!EConvertError: '1e400' is not a valid floating point value"},
      {"large integer write", ftString, SetL(1), AsS, Access("LargeInt")},
      {"byte array write", ftString, SetBytes(VarArrayCreate({0, 0}, varByte)), AsS,
       Access("ByteArray")},
      {"wide write", ftString, SetWide(u"x"), AsS, Access("WideString")},
      {"invalid UTF-8 kept as bytes", ftString, SetS("\xff\xfe"), AsHex, "FFFE00"},
      {"wide: UTF-16 with a 2-byte zero", ftWideString, SetS("h\xc3\xa9"), AsHex, "6800E9000000"},
      {"wide: narrowed text", ftWideString, SetS("h\xc3\xa9llo"), AsS, "h\xc3\xa9llo"},
      {"wide: wide read", ftWideString, SetWide(u"\u00e9t\u00e9"), AsW, "\xc3\xa9t\xc3\xa9"},
      {"wide: parses integers", ftWideString, SetS("42"), AsI, "42"},
      {"wide: boolean as T", ftWideString, SetB(true), AsS, "T"},
      {"wide: wide-string variant", ftWideString, SetS("x"), AsVT, "OleStr"},
      {"wide: variant write", ftWideString, SetV(Variant(1.5)), AsS, "1.5"},
      {"wide: invalid UTF-8 survives", ftWideString, SetS("a\xff"), AsS, "a\xff"},
      {"wide: large integer write", ftWideString, SetL(1), AsS, Access("LargeInt")},
  });
}

// Floats round half to even, so 2.5 gives 2 and 3.5 gives 4; plain rounding up would fail the
// first. The NaN row matters because each ordered comparison with NaN is false, so a check that
// merely looks for "below minimum or above maximum" would let it through.
TEST(AccessorConversions, Integers) {
  // The limits tested are those of the storage, not of the declared type: ftSmallint keeps 100000
  // and ftWord keeps -1, whereas 2^40 is refused by an Integer. A variant that is too large fails
  // inside the variant's own conversion and so raises a different class than the range error of
  // the other writes. For 64 bits the limit is about 9.22E18, which 1E19 exceeds.
  RunTable({
      {"four bytes", ftInteger, SetI(0x01020304), AsHex, "04030201"},
      {"2.5 rounds to 2", ftInteger, SetF(2.5), AsI, "2"},
      {"3.5 rounds to 4", ftInteger, SetF(3.5), AsI, "4"},
      {"-2.5 rounds to -2", ftInteger, SetF(-2.5), AsI, "-2"},
      {"float out of range", ftInteger, SetF(3e9), AsI, Range("3000000000", "Integer")},
      {"NaN", ftInteger, SetF(std::nan("")), AsI, Range("NAN", "Integer")},
      {"large integer in range", ftInteger, SetL(-7), AsI, "-7"},
      {"large integer out of range", ftInteger, SetL(Int64(1) << 40), AsI,
       Range("1099511627776", "Integer")},
      {"parses text", ftInteger, SetS("-12"), AsI, "-12"},
      {"bad text", ftInteger, SetS("x"), AsI, "!EConvertError: 'x' is not a valid integer value"},
      {"variant text", ftInteger, SetV(Variant("12")), AsI, "12"},
      {"variant out of range", ftInteger, SetV(Variant(Int64(1) << 40)), AsI,
       "!EVariantOverflowError: Overflow while converting variant of type (Int64) into type (Integer)"},
      {"as text", ftInteger, SetI(5), AsS, "5"},
      {"as float", ftInteger, SetI(5), AsF, "5"},
      {"as large integer", ftInteger, SetI(-5), AsL, "-5"},
      {"as currency through the float", ftInteger, SetI(5), AsCurr, "5"},
      {"integer variant", ftInteger, SetI(5), AsVT, "Integer"},
      {"boolean read", ftInteger, SetI(1), AsB, Access("Boolean")},
      {"boolean write", ftInteger, SetB(true), AsI, Access("Boolean")},
      {"date read", ftInteger, SetI(1), AsD, Access("DateTime")},
      {"small integers are not range-limited", ftSmallint, SetI(100000), AsI, "100000"},
      {"words are not range-limited", ftWord, SetI(-1), AsI, "-1"},
      {"large: eight bytes", ftLargeint, SetL(0x0102030405060708), AsHex, "0807060504030201"},
      {"large: 2^40 kept", ftLargeint, SetL(Int64(1) << 40), AsL, "1099511627776"},
      {"large: 2^40 is no Integer", ftLargeint, SetL(Int64(1) << 40), AsI,
       Range("1099511627776", "Integer")},
      {"large: small value as Integer", ftLargeint, SetL(-3), AsI, "-3"},
      {"large: float rounds", ftLargeint, SetF(2.5), AsL, "2"},
      {"large: float out of range", ftLargeint, SetF(1e19), AsL, Range("1E19", "LargeInt")},
      {"large: parses 64-bit text", ftLargeint, SetS("-9223372036854775808"), AsL,
       "-9223372036854775808"},
      {"large: as float", ftLargeint, SetL(Int64(1) << 40), AsF, "1099511627776"},
      {"large: as text", ftLargeint, SetL(-1), AsS, "-1"},
      {"large: variant", ftLargeint, SetL(1), AsVT, "Int64"},
      {"large: variant write", ftLargeint, SetV(Variant(Int64(1) << 40)), AsL, "1099511627776"},
  });
}

TEST(AccessorConversions, FloatsAndBooleans) {
  // The double 1.5 is 3FF8000000000000 in hex, so its bytes end in F83F in memory. A read as BCD
  // passes through a currency and loses places beyond the fourth: 1.23456 gives 1.2346. Booleans
  // take two bytes with all bits set for True, and they accept just the words true and false in
  // any case, unlike string values, where "yes" also reads as True.
  RunTable({
      {"stored double", ftFloat, SetF(1.5), AsHex, "000000000000F83F"},
      {"as text", ftFloat, SetF(1.5), AsS, "1.5"},
      {"rounds to Integer", ftFloat, SetF(2.5), AsI, "2"},
      {"too large for Integer", ftFloat, SetF(1e10), AsI, Range("10000000000", "Integer")},
      {"fits a large integer", ftFloat, SetF(1e10), AsL, "10000000000"},
      {"from integer", ftFloat, SetI(3), AsF, "3"},
      {"from large integer", ftFloat, SetL(Int64(1) << 40), AsF, "1099511627776"},
      {"parses text", ftFloat, SetS("-0.25"), AsF, "-0.25"},
      {"bad text", ftFloat, SetS("abc"), AsF,
       "!EConvertError: 'abc' is not a valid floating point value"},
      {"beyond double", ftFloat, SetS("1e400"), AsF,
       "!EConvertError: '1e400' is not a valid floating point value"},
      {"as BCD through the currency", ftFloat, SetF(1.23456), AsBcd, "1.2346"},
      {"double variant", ftFloat, SetF(1), AsVT, "Double"},
      {"boolean read", ftFloat, SetF(1), AsB, Access("Boolean")},
      {"currency type uses doubles", ftCurrency, SetF(0.5), AsS, "0.5"},
      {"bool: all bits set for True", ftBoolean, SetB(true), AsHex, "FFFF"},
      {"bool: zero for False", ftBoolean, SetB(false), AsHex, "0000"},
      {"bool: text True", ftBoolean, SetB(true), AsS, "True"},
      {"bool: text False", ftBoolean, SetB(false), AsS, "False"},
      {"bool: capitals", ftBoolean, SetS("TRUE"), AsB, "True"},
      {"bool: false text", ftBoolean, SetS("false"), AsB, "False"},
      {"bool: yes is not a boolean", ftBoolean, SetS("yes"), AsB,
       "!EDatabaseError: \"yes\" is not a valid boolean value"},
      {"bool: variant", ftBoolean, SetV(Variant(true)), AsVT, "Boolean"},
      {"bool: integer read", ftBoolean, SetB(true), AsI, Access("Integer")},
      {"bool: float read", ftBoolean, SetB(true), AsF, Access("Float")},
      {"bool: integer write", ftBoolean, SetI(1), AsB, Access("Integer")},
  });
}

// The boolean setter stores FFFF for True, but raw content may hold another pattern. Writing 1
// directly proves that the read tests for non-zero; a comparison with FFFF would answer False
// here.
TEST(AccessorConversions, BooleanReadsAnyNonZeroAsTrue) {
  PValue v = MakeTyped(ftBoolean);
  const Word one = 1;
  v->Accessor()->WriteRaw(&one, sizeof one);
  EXPECT_TRUE(v->AsBoolean());
}

TEST(AccessorConversions, DatesAndTimeStamps) {
  // The declared type decides which part shows as text: the same 45366.4375 reads as a date, a
  // time or both. A date-time at midnight shows no time at all. Integers can be read from a
  // date-time, rounded to 45366, but not written to one. A time stamp refuses floats and integers,
  // and it takes the date-time 0 as NULL, so that moment cannot be stored through SetAsDateTime.
  RunTable({
      {"date shows only the date", ftDate, SetD(kDayTime), AsS, "2024-03-15"},
      {"date parses a date", ftDate, SetS("2024-03-15"), AsD, "45366"},
      {"time shows only the time", ftTime, SetD(kDayTime), AsS, "10:30:00"},
      {"time parses a time", ftTime, SetS("10:30"), AsD, "0.4375"},
      {"date-time shows both", ftDateTime, SetD(kDayTime), AsS, "2024-03-15 10:30:00"},
      {"date-time parses both", ftDateTime, SetS("2024-03-15 10:30"), AsD, "45366.4375"},
      {"bad date", ftDate, SetS("xyz"), AsD, "!EConvertError: 'xyz' is not a valid date"},
      {"as float", ftDateTime, SetD(kDayTime), AsF, "45366.4375"},
      {"from float", ftDateTime, SetF(kDay), AsS, "2024-03-15"},
      {"integer read rounds", ftDateTime, SetD(kDayTime), AsI, "45366"},
      {"integer write", ftDateTime, SetI(1), AsD, Access("Integer")},
      {"date variant", ftDateTime, SetD(kDay), AsVT, "Date"},
      {"variant write", ftDateTime, SetV(Variant(TDateTime(kDay))), AsD, "45366"},
      {"stamp: fields", ftTimeStamp, SetD(kDayTime), AsTs, "2024-3-15 10:30:0"},
      {"stamp: date-time 0 is NULL", ftTimeStamp, SetD(0), AsNull, "NULL"},
      {"stamp: back to date-time", ftTimeStamp, SetD(kDayTime), AsD, "45366.4375"},
      {"stamp: text", ftTimeStamp, SetD(kDayTime), AsS, "2024-03-15 10:30:00"},
      {"stamp: parses text", ftTimeStamp, SetS("2024-03-15"), AsTs, "2024-3-15 0:0:0"},
      {"stamp: variant", ftTimeStamp, SetD(kDay), AsVT, "SQLTimeStampVariantType"},
      {"stamp: float read", ftTimeStamp, SetD(kDay), AsF, Access("Float")},
      {"stamp: integer read", ftTimeStamp, SetD(kDay), AsI, Access("Integer")},
  });
}

TEST(AccessorConversions, BinaryAndBlobs) {
  // The bounds are inclusive, so {0, 2} makes three elements, and {0, -1} in the table below makes
  // none. The zero in the middle shows that no step treats the content as zero-terminated text.
  Variant bytes = VarArrayCreate({0, 2}, varByte);
  bytes.SetElement(0, Variant(Byte(1)));
  bytes.SetElement(1, Variant(Byte(0)));
  bytes.SetElement(2, Variant(Byte(255)));
  // Binary content has no terminator, so "ab" reads back as 97 98 with nothing after it, unlike a
  // string value. Expected texts with zero bytes carry an explicit length, because a plain literal
  // would end at the first zero. An array whose elements are not bytes is refused, while an empty
  // byte array counts as NULL.
  RunTable({
      {"byte array stored", ftBytes, SetBytes(bytes), AsHex, "0100FF"},
      {"byte array read", ftBytes, SetBytes(bytes), AsArray, "Array Byte: 1 0 255"},
      {"variant write of bytes", ftVarBytes, SetV(bytes), AsHex, "0100FF"},
      {"one character per byte", ftBytes, SetBytes(bytes), AsS, String("\x01\x00\xff", 3)},
      {"text as bytes", ftBytes, SetS("ab"), AsArray, "Array Byte: 97 98"},
      {"array of integers refused", ftBytes, SetBytes(VarArrayOf({Variant(1), Variant(2)})), AsS,
       "!EDatabaseError: Invalid variant type or size"},
      {"plain variant refused", ftBytes, SetV(Variant(5)), AsS,
       "!EDatabaseError: Invalid variant type or size"},
      {"empty array is NULL", ftBytes, SetBytes(VarArrayCreate({0, -1}, varByte)), AsNull, "NULL"},
      {"byte variant", ftBytes, SetS("a"), AsVT, "Array Byte"},
      {"integer read", ftBytes, SetS("a"), AsI, Access("Integer")},
      {"blob: bytes as text", ftBlob, SetS(String("a\0\xff", 3)), AsHex, "6100FF"},
      {"blob: text back", ftMemo, SetS("memo text"), AsS, "memo text"},
      {"blob: string variant", ftBlob, SetS("x"), AsVT, "String"},
      {"blob: variant write", ftBlob, SetV(Variant(12)), AsS, "12"},
      {"blob: integer read", ftBlob, SetS("1"), AsI, Access("Integer")},
      {"blob: float read", ftBlob, SetS("1"), AsF, Access("Float")},
      {"blob: integer write", ftBlob, SetI(1), AsS, Access("Integer")},
  });
}

TEST(AccessorConversions, DecimalTypes) {
  // A currency is a 64-bit integer scaled by 10000, so 1 is stored as 10000, hex 2710, with the
  // low byte first. Ties go to the even digit at each precision: 2.5 gives 2, and .56785 cut to
  // four places gives .5678. ftFMTBcd keeps digits that a currency cannot hold, so the loss or the
  // overflow appears when it is read as a currency, not when it is written. Its parser also
  // refuses exponents such as "1e5".
  RunTable({
      {"BCD: a currency in eight bytes", ftBCD, SetCurr(Currency(1)), AsHex, "1027000000000000"},
      {"BCD: float rounded to four places", ftBCD, SetF(1.23456), AsS, "1.2346"},
      {"BCD: from BCD", ftBCD, SetBcd("2.5"), AsBcd, "2.5"},
      {"BCD: rounds half to even", ftBCD, SetS("2.5"), AsI, "2"},
      {"BCD: 3.5 rounds to 4", ftBCD, SetS("3.5"), AsL, "4"},
      {"BCD: integer", ftBCD, SetI(-7), AsS, "-7"},
      {"BCD: as float", ftBCD, SetS("0.25"), AsF, "0.25"},
      {"BCD: too large for Integer", ftBCD, SetS("3000000000"), AsI,
       Range("3000000000", "Integer")},
      {"BCD: float beyond currency", ftBCD, SetF(1e30), AsS,
       "!EConvertError: '1E30' is not a valid currency value"},
      {"BCD: bad text", ftBCD, SetS("abc"), AsS,
       "!EConvertError: 'abc' is not a valid floating point value"},
      {"BCD: currency variant", ftBCD, SetS("1"), AsVT, "Currency"},
      {"BCD: large integer write", ftBCD, SetL(1), AsS, Access("LargeInt")},
      {"FMT: keeps every digit", ftFMTBcd, SetS("12345678901234.56789"), AsS,
       "12345678901234.56789"},
      {"FMT: currency rounds at four places", ftFMTBcd, SetS("12345678901234.56785"), AsCurr,
       "12345678901234.5678"},
      {"FMT: beyond currency", ftFMTBcd, SetS("100000000000000000000"), AsCurr,
       "!EBcdOverflowException: BCD overflow"},
      {"FMT: integer rounds half to even", ftFMTBcd, SetS("2.5"), AsI, "2"},
      {"FMT: too large for Integer", ftFMTBcd, SetS("3000000000"), AsI,
       Range("3000000000", "Integer")},
      {"FMT: too large for LargeInt", ftFMTBcd, SetS("100000000000000000000"), AsL,
       Range("100000000000000000000", "LargeInt")},
      {"FMT: float", ftFMTBcd, SetF(1.5), AsS, "1.5"},
      {"FMT: from currency", ftFMTBcd, SetCurr(Currency::FromRaw(12345)), AsS, "1.2345"},
      {"FMT: as float", ftFMTBcd, SetS("0.125"), AsF, "0.125"},
      {"FMT: variant", ftFMTBcd, SetS("1"), AsVT, "FMTBcdVariantType"},
      {"FMT: bad text", ftFMTBcd, SetS("1e5"), AsS,
       "!EConvertError: '1e5' is not a valid BCD value"},
  });
}

TEST(AccessorConversions, VariantsAndStructuredTypes) {
  // A variant keeps what was written and converts when read, so the text "abc" is accepted and
  // fails just at the integer read. An unassigned variant stays "Empty", whereas Null makes the
  // value NULL. The large-integer row calls the accessor itself, bypassing the value's own setter
  // that SetL uses. The hex row expects four zero bytes: the buffer must not expose where the
  // variant lives.
  RunTable({
      {"text converts to integer", ftVariant, SetS("12"), AsI, "12"},
      {"text converts to float", ftVariant, SetS("1.5"), AsF, "1.5"},
      {"empty text is an empty text", ftVariant, SetS(""), AsVT, "String"},
      {"unassigned is kept", ftVariant, SetV(Variant()), AsVT, "Empty"},
      {"Null clears", ftVariant, SetV(Null()), AsNull, "NULL"},
      {"boolean", ftVariant, SetB(true), AsVT, "Boolean"},
      {"integer", ftVariant, SetI(3), AsVT, "Integer"},
      {"float", ftVariant, SetF(3), AsVT, "Double"},
      {"date", ftVariant, SetD(kDay), AsS, "2024-03-15"},
      {"BCD", ftVariant, SetBcd("1.5"), AsVT, "FMTBcdVariantType"},
      {"time stamp", ftVariant, SetTs(DateTimeToSQLTimeStamp(TDateTime(kDay))), AsVT,
       "SQLTimeStampVariantType"},
      {"large integer write", ftVariant, [](TzoUniValue* v) { v->Accessor()->SetAsLargeInt(1); },
       AsS, Access("LargeInt")},
      {"wide write", ftVariant, SetWide(u"x"), AsS, Access("WideString")},
      {"byte array write", ftVariant, SetBytes(VarArrayCreate({0, 0}, varByte)), AsS,
       Access("ByteArray")},
      {"text as bytes", ftVariant, SetS("ab"), AsArray, "Array Byte: 97 98"},
      {"number is no byte array", ftVariant, SetI(1), AsArray, Access("ByteArray")},
      {"unconvertible text", ftVariant, SetS("abc"), AsI,
       "!EVariantTypeCastError: Could not convert variant of type (String) into type (Integer)"},
      {"placeholder holds no address", ftVariant, SetS("x"), AsHex, "00000000"},
      {"guid: text write", ftGuid, SetS("x"), AsS, Access("String")},
      {"guid: integer write", ftGuid, SetI(1), AsS, Access("Integer")},
      {"guid: variant write", ftGuid, SetV(Variant(1)), AsS, Access("Variant")},
  });
}

TEST(AccessorConversions, ParsingFollowsTheDecimalSeparator) {
  // The setting is global and is consulted by both parsing and formatting, so it has to be in
  // place before the first Outcome call. That is why the expected texts contain commas as well as
  // the inputs.
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(Outcome(ftFloat, SetS("1,5"), AsF), "1,5");
  EXPECT_EQ(Outcome(ftString, SetF(2.25), AsS), "2,25");
  EXPECT_EQ(Outcome(ftBCD, SetS("0,5"), AsCurr), "0,5");
}

// A write has to convert and check its input completely before it touches the buffer. If it
// cleared or notified first, a failed conversion would leave the value empty or announce a change
// that never took place.
TEST(AccessorConversions, FailedWritesKeepThePreviousContent) {
  struct TCase {
    const char* Name;
    TFieldType Type;
    TOp Fill;
    TOp Bad;
  };
  // The bad writes fail at different stages: unparsable text, a variant that is no byte array, a
  // float beyond the currency range (1e30), and a large integer beyond 32 bits (2^40).
  const TCase cases[] = {
      {"integer", ftInteger, SetI(5), SetS("x")},
      {"float", ftFloat, SetF(5), SetS("x")},
      {"boolean", ftBoolean, SetB(true), SetS("maybe")},
      {"date", ftDate, SetD(kDay), SetS("x")},
      {"bytes", ftBytes, SetS("ab"), SetV(Variant(1))},
      {"BCD", ftBCD, SetI(5), SetF(1e30)},
      {"range", ftInteger, SetI(5), SetL(Int64(1) << 40)},
  };
  for (const TCase& c : cases) {
    PCounting v = MakeCounting();
    v->SetDataType(c.Type);
    c.Fill(v.get());
    const String before = v->AsString();
    // Filling the value has already raised the count, so it is reset here; any notification
    // counted afterwards must come from the failed write.
    v->ChangedCount = 0;
    EXPECT_THROW(c.Bad(v.get()), Exception) << c.Name;
    EXPECT_EQ(v->AsString(), before) << c.Name;
    EXPECT_EQ(v->ChangedCount, 0) << c.Name;
  }
}

// ---- NULL reads ------------------------------------------------------------------------

TEST(AccessorNullReads, TypedNullAnswersTheEmptyValueOfEverySupportedKind) {
  // Per type: the reads it supports answer their empty value for NULL; "-" marks a kind
  // the type does not support, which raises the access error whether NULL or not.
  struct TCase {
    TFieldType Type;
    // The columns hold expected texts, not numbers, so that "-" can stand for an unsupported kind
    // beside "0" and "False".
    const char* Integer;
    const char* Float;
    const char* Boolean;
    const char* Date;
  };
  // The supported kinds differ by family. A date answers as integer, float and date but not as
  // boolean, a time stamp just as a date among these four, and bytes and blobs as none of them.
  const TCase cases[] = {
      {ftString, "0", "0", "False", "0"},   {ftWideString, "0", "0", "False", "0"},
      {ftInteger, "0", "0", "-", "-"},      {ftLargeint, "0", "0", "-", "-"},
      {ftFloat, "0", "0", "-", "-"},        {ftBoolean, "-", "-", "False", "-"},
      {ftDate, "0", "0", "-", "0"},         {ftTimeStamp, "-", "-", "-", "0"},
      {ftBCD, "0", "0", "-", "-"},          {ftFMTBcd, "0", "0", "-", "-"},
      {ftVariant, "0", "0", "False", "0"},  {ftBytes, "-", "-", "-", "-"},
      {ftBlob, "-", "-", "-", "-"},
  };
  // Translates "-" into the access error for the given kind. No write is passed, so the value is
  // still NULL when read; this proves that an unsupported read raises even then instead of quietly
  // answering an empty value.
  auto expect = [](TFieldType t, const TRead& read, const char* kind, const char* want) {
    const String got = Outcome(t, nullptr, read);
    if (String(want) == "-")
      EXPECT_EQ(got, Access(kind)) << FieldTypeName(t) << " " << kind;
    else
      EXPECT_EQ(got, want) << FieldTypeName(t) << " " << kind;
  };
  for (const TCase& c : cases) {
    // Text and variant reads are checked outside the table because the answer is the same for each
    // listed type: an empty text and a Null variant.
    EXPECT_EQ(Outcome(c.Type, nullptr, AsS), "") << FieldTypeName(c.Type);
    EXPECT_EQ(Outcome(c.Type, nullptr, AsVT), "Null") << FieldTypeName(c.Type);
    expect(c.Type, AsI, "Integer", c.Integer);
    expect(c.Type, AsF, "Float", c.Float);
    expect(c.Type, AsB, "Boolean", c.Boolean);
    expect(c.Type, AsD, "DateTime", c.Date);
  }
  // These reads have no column in the table, so they are checked on a type that supports them. The
  // BCD expectation is built from NullBcd to avoid repeating its text form.
  EXPECT_EQ(Outcome(ftBCD, nullptr, AsBcd), BcdToStr(NullBcd));
  EXPECT_EQ(Outcome(ftTimeStamp, nullptr, AsTs), "0-0-0 0:0:0");
  EXPECT_EQ(Outcome(ftBytes, nullptr, AsArray), "Null");
  EXPECT_EQ(Outcome(ftWideString, nullptr, AsW), "");
}

// ---- Ordering --------------------------------------------------------------------------

struct TCompareCase {
  const char* Name;
  TFieldType TypeA;
  TOp FillA;
  TFieldType TypeB;
  TOp FillB;
  bool CaseSensitive;
  // Just the sign is compared, as -1, 0 or 1; see CompareSign.
  Integer Sign;
};

// The first value decides how both are read, so swapping the arguments can change more than the
// sign: "10" against 9 compares as text and is smaller, while 10 against "9" compares as numbers
// and is larger.
Integer CompareSign(const TCompareCase& c) {
  PValue a = MakeTyped(c.TypeA);
  PValue b = MakeTyped(c.TypeB);
  c.FillA(a.get());
  c.FillB(b.get());
  const Integer r = CompareUniValues(a.get(), b.get(), c.CaseSensitive, false);
  // Folds a result of any size to -1, 0 or 1, so the tests do not depend on the magnitude that the
  // comparison returns.
  return (r > 0) - (r < 0);
}

// The extreme rows guard against comparing by subtraction: 2000000000 minus -2000000000 is
// 4000000000, which does not fit 32 bits and would flip the sign. Likewise 2^32 cut to 32 bits is
// 0 and would sort before 1.
TEST(AccessorCompare, SignsPerTypeAndForMixedPairs) {
  // Case-sensitive text does not follow byte order: "abc" comes before "ABC" although 'a' has the
  // higher code. Wide strings and blobs ignore case even when sensitivity is asked for. The long
  // decimals differ in their 21st digit, which a double cannot hold, so they must be compared as
  // decimals. Bytes and variants always answer 0 here, which means "no order" and not equality.
  const TCompareCase cases[] = {
      {"integers far apart", ftInteger, SetI(2000000000), ftInteger, SetI(-2000000000), false, 1},
      {"integers equal", ftInteger, SetI(3), ftInteger, SetI(3), false, 0},
      {"2^32 after 1", ftLargeint, SetL(Int64(1) << 32), ftLargeint, SetL(1), false, 1},
      {"extreme large integers", ftLargeint, SetL(INT64_MIN), ftLargeint, SetL(INT64_MAX), false,
       -1},
      {"equal floats", ftFloat, SetF(1.5), ftFloat, SetF(1.5), false, 0},
      {"smaller float", ftFloat, SetF(1.5), ftFloat, SetF(2.5), false, -1},
      {"floats far apart", ftFloat, SetF(1e308), ftFloat, SetF(-1e308), false, 1},
      {"text case-sensitive", ftString, SetS("abc"), ftString, SetS("ABC"), true, -1},
      {"text ignoring case", ftString, SetS("abc"), ftString, SetS("ABC"), false, 0},
      {"text order", ftString, SetS("apple"), ftString, SetS("Banana"), true, -1},
      {"wide ignores case always", ftWideString, SetS("abc"), ftWideString, SetS("ABC"), true, 0},
      {"blob ignores case always", ftMemo, SetS("abc"), ftMemo, SetS("ABC"), true, 0},
      {"invalid bytes compare", ftString, SetS("\xff"), ftString, SetS("a"), true, 1},
      {"False before True", ftBoolean, SetB(false), ftBoolean, SetB(true), false, -1},
      {"dates", ftDate, SetD(kDay), ftDate, SetD(kDay + 1), false, -1},
      {"time stamps", ftTimeStamp, SetD(kDayTime), ftTimeStamp, SetD(kDay), false, 1},
      {"currency extremes", ftBCD, SetCurr(MaxCurrency), ftBCD, SetCurr(MinCurrency), false, 1},
      {"decimals beyond double precision", ftFMTBcd, SetS("12345678901234567890.1"), ftFMTBcd,
       SetS("12345678901234567890.2"), false, -1},
      {"bytes have no order", ftBytes, SetS("a"), ftBytes, SetS("b"), false, 0},
      {"variants have no order", ftVariant, SetI(1), ftVariant, SetI(2), false, 0},
      {"text A reads B as text", ftString, SetS("10"), ftInteger, SetI(9), false, -1},
      {"integer A reads B as number", ftInteger, SetI(10), ftString, SetS("9"), false, 1},
      {"integer against a large one", ftInteger, SetI(1), ftLargeint, SetL(Int64(1) << 40),
       false, -1},
      {"float against integer", ftFloat, SetF(2.5), ftInteger, SetI(2), false, 1},
      {"date against time stamp", ftDateTime, SetD(kDay), ftTimeStamp, SetD(kDayTime), false, -1},
      {"decimal against float", ftFMTBcd, SetS("0.5"), ftFloat, SetF(0.25), false, 1},
  };
  for (const TCompareCase& c : cases) EXPECT_EQ(CompareSign(c), c.Sign) << c.Name;
}

// The second value is read in the kind of the first, and a failure there must not pass for a
// result. Text "abc" fails to parse as an integer, while a boolean has no float read at all, hence
// the two exception classes. The expected sign 0 is never looked at.
TEST(AccessorCompare, BThatCannotBeReadInAsKindRaises) {
  const TCompareCase text{"", ftInteger, SetI(1), ftString, SetS("abc"), false, 0};
  EXPECT_THROW(CompareSign(text), EConvertError);
  const TCompareCase boolean{"", ftFloat, SetF(1), ftBoolean, SetB(true), false, 0};
  EXPECT_THROW(CompareSign(boolean), EDatabaseError);
}

// ---- Fields and parameters -----------------------------------------------------------------

TEST(AccessorFields, EachTypeTakesItsRouteBothWays) {
  struct TCase {
    const char* Name;
    TFieldType Type;
    TOp Fill;
    const char* ToField;    // the field setter the value uses
    const char* FromField;  // the field getter the value uses
  };
  // Most types have a field accessor of their own. Bytes travel as a variant, both decimal types
  // share the BCD route, and a blob goes as a string.
  const TCase cases[] = {
      {"string", ftString, SetS("x"), "SetAsString", "AsString"},
      {"integer", ftInteger, SetI(1), "SetAsInteger", "AsInteger"},
      {"large integer", ftLargeint, SetL(Int64(1) << 40), "SetAsLargeInt", "AsLargeInt"},
      {"float", ftFloat, SetF(1.5), "SetAsFloat", "AsFloat"},
      {"boolean", ftBoolean, SetB(true), "SetAsBoolean", "AsBoolean"},
      {"date", ftDateTime, SetD(kDay), "SetAsDateTime", "AsDateTime"},
      {"time stamp", ftTimeStamp, SetD(kDay), "SetAsSQLTimeStamp", "AsSQLTimeStamp"},
      {"bytes", ftBytes, SetS("ab"), "SetAsVariant", "AsVariant"},
      {"BCD", ftBCD, SetS("1.5"), "SetAsBCD", "AsBCD"},
      {"FMTBcd", ftFMTBcd, SetS("1.5"), "SetAsBCD", "AsBCD"},
      {"blob", ftBlob, SetS("xyz"), "SetAsString", "AsString"},
      {"variant", ftVariant, SetI(4), "SetAsVariant", "AsVariant"},
  };
  // The field records just its latest access, so the setter's name has to be checked before the
  // copy back overwrites it with the getter's name. The second value starts without a type, which
  // proves that Assign takes the type over from the field.
  for (const TCase& c : cases) {
    PValue v = MakeTyped(c.Type);
    c.Fill(v.get());
    PField f = MakeField(c.Type);
    f->Assign(v.get());
    EXPECT_EQ(f->LastAccess(), c.ToField) << c.Name;
    PValue back = MakeValue();
    back->Assign(f.get());
    EXPECT_EQ(f->LastAccess(), c.FromField) << c.Name;
    EXPECT_EQ(back->DataType(), c.Type) << c.Name;
    EXPECT_EQ(back->AsString(), v->AsString()) << c.Name;
  }
}

TEST(AccessorFields, LargeIntegersTravelIn64Bits) {
  // Cut to 32 bits, 2^40 + 3 would become 3, so a detour through an Integer at any stage shows up
  // as a wrong number.
  const Int64 big = (Int64(1) << 40) + 3;
  PValue v = MakeValue();
  v->SetAsLargeInt(big);
  PField f = MakeField(ftLargeint);
  f->Assign(v.get());
  // Looks at the field's stored data instead of a getter, so the check covers what was actually
  // stored.
  EXPECT_EQ(f->Data.AsInt64(), big);
  PParam p = MakeParam();
  p->Assign(v.get());
  EXPECT_EQ(p->AsLargeInt(), big);
  PValue back = MakeValue();
  back->Assign(p.get());
  EXPECT_EQ(back->AsLargeInt(), big);
}

TEST(AccessorParams, EachTypeTakesItsRouteBothWays) {
  struct TCase {
    const char* Name;
    TFieldType Type;
    TOp Fill;
    // Differs from the value's own type for the memo, which arrives as a plain string. Dates and
    // times must keep ftDate and ftTime rather than widen to ftDateTime.
    TFieldType ParamType;  // the type the parameter ends with
  };
  const TCase cases[] = {
      {"string", ftString, SetS("x"), ftString},
      {"integer", ftInteger, SetI(-4), ftInteger},
      {"float", ftFloat, SetF(0.5), ftFloat},
      {"boolean", ftBoolean, SetB(false), ftBoolean},
      {"date keeps its kind", ftDate, SetD(kDay), ftDate},
      {"time keeps its kind", ftTime, SetD(0.5), ftTime},
      {"date-time", ftDateTime, SetD(kDayTime), ftDateTime},
      {"time stamp", ftTimeStamp, SetD(kDayTime), ftTimeStamp},
      {"BCD as a currency", ftBCD, SetS("1.2345"), ftBCD},
      {"FMTBcd", ftFMTBcd, SetS("123456789012345.678"), ftFMTBcd},
      {"blob", ftMemo, SetS("memo"), ftString},
  };
  for (const TCase& c : cases) {
    PValue v = MakeTyped(c.Type);
    c.Fill(v.get());
    PParam p = MakeParam();
    p->Assign(v.get());
    EXPECT_EQ(p->DataType(), c.ParamType) << c.Name;
    // This value is given its type beforehand, unlike in the field test, because the parameter may
    // have lost it: a memo comes back from a parameter of type ftString.
    PValue back = MakeTyped(c.Type);
    back->Assign(p.get());
    EXPECT_EQ(back->AsString(), v->AsString()) << c.Name;
  }
}

// These two types are checked by the variant the parameter holds. Bytes must arrive as a byte
// array and not as text, and a variant must keep its inner type, here a double for 2.5.
TEST(AccessorParams, BytesAndVariantsGoThroughTheParameterValue) {
  PValue bytes = MakeTyped(ftBytes);
  bytes->SetAsString("ab");
  PParam p = MakeParam();
  p->Assign(bytes.get());
  EXPECT_EQ(p->Value().VType(), varArray | varByte);
  PValue back = MakeTyped(ftBytes);
  back->Assign(p.get());
  EXPECT_EQ(back->AsString(), "ab");

  PValue var = MakeValue();
  var->SetAsVariant(Variant(2.5));
  PParam q = MakeParam();
  q->Assign(var.get());
  EXPECT_EQ(q->Value().VType(), varDouble);
}

// ---- "Data" per type -----------------------------------------------------------------------

TEST(AccessorData, EachTypeWritesItsFilerValueAndReadsItBack) {
  struct TCase {
    const char* Name;
    TFieldType Type;
    TOp Fill;
    TValueType Kind;
  };
  // The filer picks the smallest form for integers and strings: 5 fits one byte, 70000 needs four,
  // and 300 characters exceed the 255 that a short string's length byte can express. A large
  // integer is written with 64 bits even for 5. A boolean is carried by the kind alone, with no
  // content after it. The decimals have at most four places, so the currency form loses nothing.
  const TCase cases[] = {
      {"string", ftString, SetS("abc"), vaString},
      {"long string", ftString, SetS(String(300, 'x')), vaLString},
      {"wide string", ftWideString, SetS("h\xc3\xa9"), vaWString},
      {"small integer", ftInteger, SetI(5), vaInt8},
      {"integer", ftInteger, SetI(70000), vaInt32},
      {"large integer", ftLargeint, SetL(5), vaInt64},
      {"float", ftFloat, SetF(1.5), vaExtended},
      {"True", ftBoolean, SetB(true), vaTrue},
      {"False", ftBoolean, SetB(false), vaFalse},
      {"date", ftDate, SetD(kDay), vaDate},
      {"time stamp as a date", ftTimeStamp, SetD(kDayTime), vaDate},
      {"bytes as text", ftBytes, SetS(String("\x00\xff", 2)), vaString},
      {"BCD as currency", ftBCD, SetS("1.2346"), vaCurrency},
      {"FMTBcd as currency", ftFMTBcd, SetS("1.5"), vaCurrency},
      {"blob as text", ftBlob, SetS("\xfe\xff"), vaString},
  };
  for (const TCase& c : cases) {
    PValue v = MakeTyped(c.Type);
    c.Fill(v.get());
    const String bytes = WriteValueProps(v.get());
    const std::vector<TWrittenProp> props = ListProps(bytes);
    // Stops the test on a wrong count, because the next lines index the second property. "Data"
    // comes after the type, so a reader starting from an untyped value knows how to take it.
    ASSERT_EQ(props.size(), 2u) << c.Name;
    EXPECT_EQ(props[1].Name, "Data") << c.Name;
    EXPECT_EQ(props[1].Kind, c.Kind) << c.Name;
    PValue back = MakeValue();
    ReadValueProps(bytes, back.get());
    EXPECT_EQ(back->DataType(), c.Type) << c.Name;
    EXPECT_EQ(back->AsString(), v->AsString()) << c.Name;
  }
}

// The stream carries the decimal as a currency, whose limit is about 9.2E14. A value of 1E20 has
// to raise, since writing a clipped number would lose the amount silently; extra decimal places,
// by contrast, are merely rounded.
TEST(AccessorData, FMTBcdBeyondACurrencyRaisesInsteadOfLosingDigits) {
  PValue v = MakeTyped(ftFMTBcd);
  v->SetAsString("100000000000000000000");
  EXPECT_THROW(WriteValueProps(v.get()), EBcdOverflowException);
  // Places beyond four round as the stream's currency holds them.
  v->SetAsString("1.23456");
  PValue back = MakeValue();
  ReadValueProps(WriteValueProps(v.get()), back.get());
  EXPECT_EQ(back->AsString(), "1.2346");
}

// For a variant just the type reaches the stream. The final read shows that writing left the value
// itself intact and that its text "12" still converts to a number.
TEST(AccessorData, VariantValuesWriteNoData) {
  PValue v = MakeValue();
  v->SetAsVariant(Variant("12"));
  const std::vector<TWrittenProp> props = ListProps(WriteValueProps(v.get()));
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].Name, "DataType");
  EXPECT_EQ(v->AsInteger(), 12);
}

// ---- Raw access ------------------------------------------------------------------------

TEST(AccessorRaw, ReadRawZeroFillsBeyondTheContentAndWriteRawNotifies) {
  PCounting v = MakeCounting();
  v->SetDataType(ftBlob);
  const char src[] = "abc";
  // The length 3 leaves out the literal's terminator. The count was not reset after SetDataType,
  // so the expected 1 also shows that setting the type on the fresh value added no notification.
  v->Accessor()->WriteRaw(src, 3);
  EXPECT_EQ(v->ChangedCount, 1);
  char out[6];
  // The fill makes untouched bytes visible: if ReadRaw copied just the three it has, the tail
  // would still read "zzz" instead of zeros.
  std::memset(out, 'z', sizeof out);
  v->Accessor()->ReadRaw(out, 6);
  EXPECT_EQ(String(out, 6), String("abc\0\0\0", 6));
  // A source inside the value's own buffer is copied before the buffer moves.
  v->Accessor()->WriteRaw(v->Buffer(), 2);
  EXPECT_EQ(v->AsString(), "ab");
  // A null source clears the value whatever size is given, so the 5 must not lead to a read from
  // the null pointer.
  v->Accessor()->WriteRaw(nullptr, 5);
  EXPECT_TRUE(v->IsNull());
  v->ChangedCount = 0;
  // The value is already NULL at this point, and ClearData must still notify exactly once.
  v->Accessor()->ClearData();
  EXPECT_EQ(v->ChangedCount, 1);
}

}  // namespace
