/*
 * Pins down how a Variant stores, converts, compares and indexes values, down to the exact error
 * texts. Many tests walk a table of rows under a trace label, so a failing row names itself. Cast
 * rows go through CheckCast, which converts with VarAsType and renders the result with VarToStr,
 * while MessageOf turns an expected exception into text that can be compared. The sections build
 * on one another: element writes follow the scalar cast rules, and array comparison follows the
 * scalar comparison rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

namespace {

// Table rows give decimals as text because a double literal could not hold a value such as
// 12345678901234.5678 digit for digit.
TBcd Bcd(const char* text) { return StrToBcd(text); }

// Arguments run from the year down to the fraction, so a row reads as a date followed by a time.
TSQLTimeStamp Stamp(SmallInt y, Word mo, Word d, Word h, Word mi, Word s, LongWord f) {
  TSQLTimeStamp ts;
  ts.Year = y;
  ts.Month = mo;
  ts.Day = d;
  ts.Hour = h;
  ts.Minute = mi;
  ts.Second = s;
  ts.Fractions = f;
  return ts;
}

// Compares the fields directly, without a detour through Variant comparison or a date number, so a
// difference of one in Fractions already makes two stamps unequal.
bool SameStamp(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour &&
         a.Minute == b.Minute && a.Second == b.Second && a.Fractions == b.Fractions;
}

// Runs f and answers the message of the exception of type E it raises ("" when none).
template <class E>
String MessageOf(const std::function<void()>& f) {
  // Only E and types derived from it are caught. Another exception leaves this function and fails
  // the calling test, so comparing the message also checks the exception type.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  // Callers expect a non-empty message, so this answer makes their comparison fail when f raises
  // nothing.
  return "";
}

// ---- storage and type codes ---------------------------------------------------------------

TEST(Variant, ConstructorsGiveTheirTypeCodes) {
  // The C++ type of the argument picks the code. A single character, narrow or wide, becomes
  // varString, while WideString and wide literals become varOleStr. A long double is stored as
  // varDouble, and long long gives varInt64 even for a value as small as 5.
  struct Case {
    const char* name;
    Variant v;
    Word vtype;
  } cases[] = {
      {"default", Variant(), varEmpty},
      {"Unassigned", Unassigned(), varEmpty},
      {"Null", Null(), varNull},
      {"bool", Variant(true), varBoolean},
      {"SmallInt", Variant(SmallInt(-5)), varSmallint},
      {"int", Variant(7), varInteger},
      {"Int64", Variant(Int64(1) << 40), varInt64},
      {"long long", Variant(5LL), varInt64},
      {"ShortInt", Variant(ShortInt(-3)), varShortInt},
      {"Byte", Variant(Byte(200)), varByte},
      {"Word", Variant(Word(60000)), varWord},
      {"LongWord", Variant(LongWord(4000000000u)), varLongWord},
      {"float", Variant(1.5f), varSingle},
      {"double", Variant(2.5), varDouble},
      {"long double", Variant(2.5L), varDouble},
      {"Currency", Variant(Currency::FromRaw(12345)), varCurrency},
      {"TDateTime", Variant(TDateTime(45000.25)), varDate},
      {"char", Variant('x'), varString},
      {"Char", Variant(Char(0x20AC)), varString},
      {"literal", Variant("abc"), varString},
      {"String", Variant(String("abc")), varString},
      {"WideString", Variant(WideString(u"abc")), varOleStr},
      {"wide literal", Variant(u"abc"), varOleStr},
      {"TBcd", Variant(Bcd("1.5")), varFMTBcd},
      {"TSQLTimeStamp", Variant(Stamp(2024, 2, 29, 1, 2, 3, 4)), varSQLTimeStamp},
      {"VarFMTBcdCreate", VarFMTBcdCreate(Bcd("2")), varFMTBcd},
      {"VarSQLTimeStampCreate", VarSQLTimeStampCreate(Stamp(2000, 1, 1, 0, 0, 0, 0)),
       varSQLTimeStamp},
      {"VarArrayOf", VarArrayOf({1, "a"}), Word(varArray | varVariant)},
      {"VarArrayCreate", VarArrayCreate({0, 3}, varByte), Word(varArray | varByte)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The free function, the member and the VarIsType test must agree on each row, array codes
    // with their flag bit included.
    EXPECT_EQ(VarType(c.v), c.vtype);
    EXPECT_EQ(c.v.VType(), c.vtype);
    EXPECT_TRUE(VarIsType(c.v, c.vtype));
  }
  // U+20AC is stored as its three UTF-8 bytes, E2 82 AC, so the character does not come back as a
  // single byte.
  EXPECT_EQ(Variant(Char(0x20AC)).AsString(), "\xE2\x82\xAC");
  // 0xDCFF is a surrogate half with no partner, hence not a character of its own. The Variant must
  // store whatever CharToUTF8 makes of it, so both paths stay in step.
  EXPECT_EQ(Variant(Char(0xDCFF)).AsString(), CharToUTF8(0xDCFF));
  // A null pointer counts as an empty text and is not dereferenced.
  EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).AsString(), "");
}

TEST(Variant, TypeTests) {
  // The groups do not follow the everyday meaning of the words. Boolean counts as ordinal and
  // numeric, Currency counts as float and numeric, but a date and a BCD are not numeric although
  // both convert to numbers.
  struct Case {
    const char* name;
    Variant v;
    // The flags stand in the order in which the loop below checks them. A column added or moved
    // here has to move in every row as well, since all of them are plain bools and the compiler
    // would not notice a swap.
    bool null, empty, array, str, ordinal, flt, numeric, bcd, ts;
  } cases[] = {
      {"Empty", Variant(), false, true, false, false, false, false, false, false, false},
      {"Null", Null(), true, false, false, false, false, false, false, false, false},
      {"Integer", Variant(1), false, false, false, false, true, false, true, false, false},
      {"Boolean", Variant(false), false, false, false, false, true, false, true, false, false},
      {"Byte", Variant(Byte(1)), false, false, false, false, true, false, true, false, false},
      {"Double", Variant(1.0), false, false, false, false, false, true, true, false, false},
      {"Currency", Variant(Currency()), false, false, false, false, false, true, true, false,
       false},
      {"Date", Variant(TDateTime(1)), false, false, false, false, false, false, false, false,
       false},
      {"String", Variant("s"), false, false, false, true, false, false, false, false, false},
      {"OleStr", Variant(u"s"), false, false, false, true, false, false, false, false, false},
      {"FMTBcd", Variant(Bcd("1")), false, false, false, false, false, false, false, true,
       false},
      {"SQLTimeStamp", Variant(NullSQLTimeStamp), false, false, false, false, false, false,
       false, false, true},
      {"array", VarArrayOf({}), false, false, true, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VarIsNull(c.v), c.null);
    EXPECT_EQ(VarIsEmpty(c.v), c.empty);
    // VarIsClear has no column of its own because it must answer the same as VarIsEmpty on these
    // rows. In particular, Null is not clear.
    EXPECT_EQ(VarIsClear(c.v), c.empty);
    EXPECT_EQ(VarIsArray(c.v), c.array);
    EXPECT_EQ(VarIsStr(c.v), c.str);
    EXPECT_EQ(VarIsOrdinal(c.v), c.ordinal);
    EXPECT_EQ(VarIsFloat(c.v), c.flt);
    EXPECT_EQ(VarIsNumeric(c.v), c.numeric);
    EXPECT_EQ(VarIsFMTBcd(c.v), c.bcd);
    EXPECT_EQ(VarIsSQLTimeStamp(c.v), c.ts);
  }
  Variant v = 5;
  // Clearing gives Empty, not Null. The two behave differently in casts: Empty turns into a zero
  // value where Null raises.
  VarClear(v);
  EXPECT_TRUE(VarIsEmpty(v));
}

TEST(Variant, TypeNames) {
  // These names also appear inside the cast error messages, so changing one breaks the expected
  // texts further down. An array code is the element name with "Array " in front, and a code
  // without a name is shown as a dollar sign and four hex digits, as 0x0ABC gives "$0ABC".
  struct Case {
    Word vtype;
    const char* text;
  } cases[] = {
      {varEmpty, "Empty"}, {varNull, "Null"}, {varSmallint, "Smallint"},
      {varInteger, "Integer"}, {varSingle, "Single"}, {varDouble, "Double"},
      {varCurrency, "Currency"}, {varDate, "Date"}, {varOleStr, "OleStr"},
      {varBoolean, "Boolean"}, {varVariant, "Variant"}, {varShortInt, "ShortInt"},
      {varByte, "Byte"}, {varWord, "Word"}, {varLongWord, "LongWord"}, {varInt64, "Int64"},
      {varString, "String"}, {varFMTBcd, "FMTBcdVariantType"},
      {varSQLTimeStamp, "SQLTimeStampVariantType"}, {Word(varArray | varByte), "Array Byte"},
      {Word(varArray | varVariant), "Array Variant"}, {0x000F, "$000F"}, {0x0ABC, "$0ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarTypeAsText(c.vtype), c.text) << c.vtype;
}

TEST(Variant, CopiesAreIndependentValues) {
  // The nested array makes the value own storage at two levels, which a copy must not share in a
  // way that writes can reveal.
  Variant a = VarArrayOf({1, "two", VarArrayOf({3})});
  Variant b = a;
  // The write goes to the copy alone: a still reads 1 at index 0 while b reads 10.
  b.SetElement(0, 10);
  EXPECT_EQ(a.Element(0).AsInteger(), 1);
  EXPECT_EQ(b.Element(0).AsInteger(), 10);
  // Only the target is read after the move. Nothing here relies on what the moved-from b holds.
  Variant c = std::move(b);
  EXPECT_EQ(c.Element(0).AsInteger(), 10);
  a = c;
  EXPECT_EQ(a.Element(0).AsInteger(), 10);
  a = a;  // self-assignment keeps the value
  EXPECT_EQ(a.Element(1).AsString(), "two");
  Variant s = String("text");
  Variant t = s;
  // Assignment replaces the type together with the value: t turns from varString into varInteger,
  // and s keeps its text.
  t = 3;
  EXPECT_EQ(s.AsString(), "text");
  EXPECT_EQ(VarType(t), varInteger);
}

// ---- casts --------------------------------------------------------------------------------

enum TOutcome { ok, castErr, overflowErr };

// The name describes only the source; CheckCast adds the target's name from dst. The text field
// has two meanings, chosen by outcome, so a row whose outcome changes needs a new text too.
struct CastCase {
  const char* name;
  Variant src;
  Word dst;
  TOutcome outcome;
  const char* text;  // VarToStr of the result, or the error message
};

// Checks one row through VarAsType and answers the converted value.
void CheckCast(const CastCase& c) {
  // A row for 300 into a Byte is traced as "Integer 300 -> Byte".
  SCOPED_TRACE(String(c.name) + " -> " + VarTypeAsText(c.dst));
  switch (c.outcome) {
    case ok: {
      Variant r = VarAsType(c.src, c.dst);
      // The type is checked before the text because the text alone cannot tell results apart: "2"
      // looks the same from an Integer, a Byte or a String.
      EXPECT_EQ(VarType(r), c.dst);
      EXPECT_EQ(VarToStr(r), c.text);
      break;
    }
    case castErr:
      // The whole message is compared. It names the source type first and the target second, so a
      // swapped or wrongly reported type fails the row even when the right exception is raised.
      EXPECT_EQ(MessageOf<EVariantTypeCastError>([&] { VarAsType(c.src, c.dst); }), c.text);
      break;
    case overflowErr:
      EXPECT_EQ(MessageOf<EVariantOverflowError>([&] { VarAsType(c.src, c.dst); }), c.text);
      break;
  }
}

TEST(VariantCast, FromEmptyNullAndBoolean) {
  // Empty converts to the zero value of the target: 0, False or an empty text. Null is refused for
  // each target tried here, strings included. True counts as -1, so it fits the signed types but
  // overflows a Byte, whose range starts at 0, while False fits as 0.
  const CastCase cases[] = {
      {"Empty", Variant(), varInteger, ok, "0"},
      {"Empty", Variant(), varDouble, ok, "0"},
      {"Empty", Variant(), varBoolean, ok, "False"},
      {"Empty", Variant(), varString, ok, ""},
      {"Empty", Variant(), varOleStr, ok, ""},
      {"Empty", Variant(), varCurrency, ok, "0"},
      {"Null", Null(), varInteger, castErr,
       "Could not convert variant of type (Null) into type (Integer)"},
      {"Null", Null(), varString, castErr,
       "Could not convert variant of type (Null) into type (String)"},
      {"Null", Null(), varDouble, castErr,
       "Could not convert variant of type (Null) into type (Double)"},
      {"Null", Null(), varBoolean, castErr,
       "Could not convert variant of type (Null) into type (Boolean)"},
      {"Null", Null(), varDate, castErr,
       "Could not convert variant of type (Null) into type (Date)"},
      {"Null", Null(), varOleStr, castErr,
       "Could not convert variant of type (Null) into type (OleStr)"},
      {"True", Variant(true), varInteger, ok, "-1"},
      {"True", Variant(true), varSmallint, ok, "-1"},
      {"True", Variant(true), varInt64, ok, "-1"},
      {"True", Variant(true), varDouble, ok, "-1"},
      {"True", Variant(true), varCurrency, ok, "-1"},
      {"True", Variant(true), varString, ok, "True"},
      {"False", Variant(false), varString, ok, "False"},
      {"False", Variant(false), varByte, ok, "0"},
      {"True", Variant(true), varByte, overflowErr,
       "Overflow while converting variant of type (Boolean) into type (Byte)"},
  };
  for (const CastCase& c : cases) CheckCast(c);
}

// Halves round to the even neighbour, for doubles and Currency alike: 2.5 gives 2, 3.5 gives 4 and
// -3.5 gives -4. A Currency is held in ten-thousandths, so raw -25001 means -2.5001; that is past
// the half and rounds to -3, where raw -25000 gives -2.
TEST(VariantCast, BetweenNumbers) {
  // A value outside the target's range raises the overflow error and is never wrapped: 2^31 is one
  // too many for an Integer but fits a LongWord. NaN and infinity count as overflow too, not as a
  // failed cast. For Currency the scaled value must fit 64 bits, and 2^60 times 10000 does not.
  // Widening the Single 0.1 to Double shows its rounding as 0.100000001490116, while its direct
  // text stays "0.1".
  const CastCase cases[] = {
      {"Integer 300", Variant(300), varSmallint, ok, "300"},
      {"Integer 300", Variant(300), varByte, overflowErr,
       "Overflow while converting variant of type (Integer) into type (Byte)"},
      {"Integer -1", Variant(-1), varWord, overflowErr,
       "Overflow while converting variant of type (Integer) into type (Word)"},
      {"Integer -1", Variant(-1), varLongWord, overflowErr,
       "Overflow while converting variant of type (Integer) into type (LongWord)"},
      {"Integer 128", Variant(128), varShortInt, overflowErr,
       "Overflow while converting variant of type (Integer) into type (ShortInt)"},
      {"Int64 2^31", Variant(Int64(1) << 31), varInteger, overflowErr,
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {"Int64 2^31", Variant(Int64(1) << 31), varLongWord, ok, "2147483648"},
      {"Int64 min", Variant(INT64_MIN), varDouble, ok, "-9.22337203685478E18"},
      {"Integer 7", Variant(7), varBoolean, ok, "True"},
      {"Integer 0", Variant(0), varBoolean, ok, "False"},
      {"Integer 7", Variant(7), varCurrency, ok, "7"},
      {"Int64 big", Variant(Int64(1) << 60), varCurrency, overflowErr,
       "Overflow while converting variant of type (Int64) into type (Currency)"},
      {"Double 2.5", Variant(2.5), varInteger, ok, "2"},
      {"Double 3.5", Variant(3.5), varInteger, ok, "4"},
      {"Double -2.5", Variant(-2.5), varInteger, ok, "-2"},
      {"Double -3.5", Variant(-3.5), varInt64, ok, "-4"},
      {"Double 2.4999", Variant(2.4999), varInteger, ok, "2"},
      {"Double 1e20", Variant(1e20), varInteger, overflowErr,
       "Overflow while converting variant of type (Double) into type (Integer)"},
      {"Double 1e20", Variant(1e20), varInt64, overflowErr,
       "Overflow while converting variant of type (Double) into type (Int64)"},
      {"Double NaN", Variant(std::nan("")), varInteger, overflowErr,
       "Overflow while converting variant of type (Double) into type (Integer)"},
      {"Double inf", Variant(HUGE_VAL), varInt64, overflowErr,
       "Overflow while converting variant of type (Double) into type (Int64)"},
      {"Double 1e300", Variant(1e300), varSingle, overflowErr,
       "Overflow while converting variant of type (Double) into type (Single)"},
      {"Double 0.1", Variant(0.1), varSingle, ok, "0.1"},
      {"Double 0.5", Variant(0.5), varBoolean, ok, "True"},
      {"Double 1.23456", Variant(1.23456), varCurrency, ok, "1.2346"},
      {"Double 1e19", Variant(1e19), varCurrency, overflowErr,
       "Overflow while converting variant of type (Double) into type (Currency)"},
      {"Single 0.1", Variant(0.1f), varDouble, ok, "0.100000001490116"},
      {"Single 0.1", Variant(0.1f), varString, ok, "0.1"},
      {"Currency 2.5", Variant(Currency::FromRaw(25000)), varInteger, ok, "2"},
      {"Currency 3.5", Variant(Currency::FromRaw(35000)), varInteger, ok, "4"},
      {"Currency -2.5", Variant(Currency::FromRaw(-25000)), varInteger, ok, "-2"},
      {"Currency -2.5001", Variant(Currency::FromRaw(-25001)), varInteger, ok, "-3"},
      {"Currency 1.2345", Variant(Currency::FromRaw(12345)), varDouble, ok, "1.2345"},
      {"Currency 0", Variant(Currency()), varBoolean, ok, "False"},
      {"Date 1.5", Variant(TDateTime(1.5)), varDouble, ok, "1.5"},
      {"Date 2.5", Variant(TDateTime(2.5)), varInteger, ok, "2"},
  };
  for (const CastCase& c : cases) CheckCast(c);
}

// The error tells two failures apart. A text that reads as a number but lies outside the target's
// range overflows, as "300" does for a Byte; a text that is no number at all is a cast error. An
// empty string belongs to the second kind, unlike an Empty Variant, which converts to 0.
TEST(VariantCast, FromStrings) {
  // A fractional text is rounded for an integer target, with halves going to even, so "1.5" and
  // "2.5" both give 2. A leading blank and a dollar sign for hex are accepted, so "$FF" is 255,
  // but trailing letters are not. For Boolean the words true and false are taken in either case,
  // and a number is True unless it is zero; "yes" is refused.
  const CastCase cases[] = {
      {"'12'", Variant("12"), varInteger, ok, "12"},
      {"' -12'", Variant(" -12"), varInteger, ok, "-12"},
      {"'$FF'", Variant("$FF"), varInteger, ok, "255"},
      {"'1.5'", Variant("1.5"), varInteger, ok, "2"},
      {"'2.5'", Variant("2.5"), varInteger, ok, "2"},
      {"'300'", Variant("300"), varByte, overflowErr,
       "Overflow while converting variant of type (String) into type (Byte)"},
      {"'1e30'", Variant("1e30"), varInt64, overflowErr,
       "Overflow while converting variant of type (String) into type (Int64)"},
      {"'abc'", Variant("abc"), varInteger, castErr,
       "Could not convert variant of type (String) into type (Integer)"},
      {"''", Variant(""), varInteger, castErr,
       "Could not convert variant of type (String) into type (Integer)"},
      {"'12abc'", Variant(u"12abc"), varSmallint, castErr,
       "Could not convert variant of type (OleStr) into type (Smallint)"},
      {"'1.25'", Variant("1.25"), varDouble, ok, "1.25"},
      {"'1e400'", Variant("1e400"), varDouble, overflowErr,  // an Extended, beyond Double
       "Overflow while converting variant of type (String) into type (Double)"},
      {"'x'", Variant("x"), varSingle, castErr,
       "Could not convert variant of type (String) into type (Single)"},
      {"'1.23456'", Variant("1.23456"), varCurrency, ok, "1.2346"},
      {"'1e30'", Variant("1e30"), varCurrency, overflowErr,
       "Overflow while converting variant of type (String) into type (Currency)"},
      {"'cash'", Variant("cash"), varCurrency, castErr,
       "Could not convert variant of type (String) into type (Currency)"},
      {"'true'", Variant("true"), varBoolean, ok, "True"},
      {"'FALSE'", Variant("FALSE"), varBoolean, ok, "False"},
      {"'0'", Variant("0"), varBoolean, ok, "False"},
      {"'5'", Variant("5"), varBoolean, ok, "True"},
      {"'yes'", Variant("yes"), varBoolean, castErr,
       "Could not convert variant of type (String) into type (Boolean)"},
      {"'later'", Variant("later"), varDate, castErr,
       "Could not convert variant of type (String) into type (Date)"},
      {"invalid UTF-8", Variant("\xFF\xFE"), varInteger, castErr,
       "Could not convert variant of type (String) into type (Integer)"},
      {"'abc'", Variant("abc"), varOleStr, ok, "abc"},
      {"u'ab€'", Variant(u"ab\u20AC"), varString, ok, "ab\xE2\x82\xAC"},
  };
  for (const CastCase& c : cases) CheckCast(c);
  // CheckCast renders its result back to UTF-8 and so cannot see the wide text itself. Here the
  // three bytes E2 82 AC must have become the single unit 20AC, which rules out a byte-by-byte
  // widening.
  EXPECT_EQ(VarAsType(Variant("ab\xE2\x82\xAC"), varOleStr).AsWideString(), u"ab\u20AC");
}

TEST(VariantCast, FollowFormatSettings) {
  // The separator applies in both directions, to reading a number and to writing one. With a comma
  // set, "1.5" is no longer a number and raises, rather than being read by a fallback rule.
  FormatSettings.DecimalSeparator = U',';
  EXPECT_EQ(Variant("1,5").AsDouble(), 1.5);
  EXPECT_EQ(Variant(1.5).AsString(), "1,5");
  EXPECT_THROW(Variant("1.5").AsDouble(), EVariantTypeCastError);
}

TEST(VariantCast, DatesAndTexts) {
  // The value counts days, with the time of day as the fraction: 13:45 is 13.75 / 24, about 0.573.
  TDateTime d(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 0, 0));
  Variant v = d;
  EXPECT_EQ(v.AsString(), DateTimeToStr(d));
  EXPECT_EQ(v.AsString(), "2024-02-29 13:45:00");
  EXPECT_EQ(v.AsDouble(), d.Value);
  // Since 0.573 is past the half, the integer is the following day's number. The floor formula
  // agrees with half-to-even rounding here because the fraction is not exactly one half.
  EXPECT_EQ(v.AsInteger(), Integer(std::lround(std::floor(d.Value + 0.5))));
  // The text is parsed back by separate arithmetic, so this allows a difference in the last bits,
  // where the casts above must match exactly.
  EXPECT_DOUBLE_EQ(Variant("2024-02-29 13:45:00").AsDateTime().Value, d.Value);
  // A plain number is taken as a day count. Empty counts as day 0, while Null is refused.
  EXPECT_EQ(VarToDateTime(Variant(45000)).Value, 45000.0);
  EXPECT_EQ(VarToDateTime(Variant()).Value, 0.0);
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarToDateTime(Null()); }),
            "Could not convert variant of type (Null) into type (Date)");
}

TEST(VariantCast, MemberCastsAgreeWithVarAsType) {
  // One text goes through the member casts so that each is seen to convert, not merely to hand out
  // a stored value of its own type.
  Variant v = "42";
  EXPECT_EQ(v.AsSmallint(), 42);
  EXPECT_EQ(v.AsInteger(), 42);
  EXPECT_EQ(v.AsInt64(), 42);
  EXPECT_EQ(v.AsShortInt(), 42);
  EXPECT_EQ(v.AsByte(), 42);
  EXPECT_EQ(v.AsWord(), 42);
  EXPECT_EQ(v.AsLongWord(), 42u);
  EXPECT_EQ(v.AsSingle(), 42.0f);
  EXPECT_EQ(v.AsDouble(), 42.0);
  EXPECT_EQ(v.AsExtended(), 42.0L);
  // Currency keeps four decimals, so 42 is 420000 in raw units.
  EXPECT_EQ(v.AsCurrency(), Currency::FromRaw(420000));
  EXPECT_EQ(Variant(42).AsDateTime().Value, 42.0);  // a text is a date only as a date text
  EXPECT_TRUE(v.AsBoolean());
  EXPECT_EQ(v.AsString(), "42");
  EXPECT_EQ(v.AsWideString(), u"42");
  EXPECT_EQ(Variant("0.1").AsExtended(), 0.1L);  // a string keeps Extended precision
  // This is 2^53 + 1, which a Double cannot hold. A detour through Double would give
  // 9007199254740992 wherever long double is wider than double.
  EXPECT_EQ(Variant(Int64(9007199254740993)).AsExtended(), 9007199254740993.0L);
  EXPECT_THROW(Variant(40000).AsSmallint(), EVariantOverflowError);
  EXPECT_THROW(Variant(-1).AsByte(), EVariantOverflowError);
  EXPECT_THROW(Null().AsWideString(), EVariantTypeCastError);
  // The constructor itself raises here. A long double is stored as a Double, and 1e600 is beyond
  // that range even on platforms where the long double can hold it.
  EXPECT_THROW(Variant(1e300L * 1e300L), EVariantOverflowError);
}

TEST(VariantCast, VarToStrFamily) {
  // This family is more lenient than a cast: Null gives an empty text here, although VarAsType
  // refuses to turn Null into a string.
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStr(Variant()), "");
  EXPECT_EQ(VarToStr(Variant(12)), "12");
  EXPECT_EQ(VarToStr(Variant(0.1)), "0.1");
  EXPECT_EQ(VarToStr(Variant(Currency::FromRaw(15000))), "1.5");
  EXPECT_EQ(VarToStrDef(Null(), "none"), "none");
  // The default stands in for Null only. Empty is still converted, and its text is the empty one.
  EXPECT_EQ(VarToStrDef(Variant(), "none"), "");
  EXPECT_EQ(VarToStrDef(Variant("x"), "none"), "x");
  EXPECT_EQ(VarToWideStr(Null()), u"");
  EXPECT_EQ(VarToWideStr(Variant(true)), u"True");
  EXPECT_EQ(VarToWideStrDef(Null(), u"-"), u"-");
  // An array has no text form, not even with a single element, and the leniency towards Null does
  // not extend to it.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarToStr(VarArrayOf({1})); }),
            "Could not convert variant of type (Array Variant) into type (String)");
}

TEST(VariantCast, SpecialTargets) {
  // Empty and Null as targets throw the value away, whatever it was. This is also the way Null
  // itself may be "converted" without raising.
  EXPECT_TRUE(VarIsEmpty(VarAsType(Variant(5), varEmpty)));
  EXPECT_TRUE(VarIsNull(VarAsType(Variant("x"), varNull)));
  EXPECT_TRUE(VarIsNull(VarAsType(Null(), varNull)));
  // varVariant as a target means any type will do, so the value keeps the type it has.
  EXPECT_EQ(VarType(VarAsType(Variant(5), varVariant)), varInteger);
  // A code that cannot be a target at all raises the bad type error, which is distinct from a cast
  // error, where the target is valid but the value does not convert.
  EXPECT_EQ(MessageOf<EVariantBadVarTypeError>([] { VarAsType(Variant(5), varDispatch); }),
            "Invalid variant type");
  EXPECT_THROW(VarAsType(Variant(5), 0x0777), EVariantBadVarTypeError);
  // Scalars and arrays do not convert into each other in either direction: a one-element array is
  // not unpacked, and a number is not wrapped.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarAsType(VarArrayOf({1}), varInteger); }),
            "Could not convert variant of type (Array Variant) into type (Integer)");
  EXPECT_EQ(MessageOf<EVariantTypeCastError>(
                [] { VarAsType(Variant(1), varArray | varInteger); }),
            "Could not convert variant of type (Integer) into type (Array Integer)");
}

// ---- BCD and time stamps ------------------------------------------------------------------

TEST(VariantBcd, ConvertsExactly) {
  Variant b = VarFMTBcdCreate(Bcd("12345678901234.5678"));
  EXPECT_EQ(VarToStr(b), "12345678901234.5678");
  // The raw value has 18 digits and lies above 2^53, so it survives only if the BCD is scaled in
  // whole numbers, without passing through a Double.
  EXPECT_EQ(b.AsCurrency(), Currency::FromRaw(123456789012345678));
  // The fraction .5678 is past the half, so the last digit goes up from 4 to 5.
  EXPECT_EQ(b.AsInt64(), 12345678901235);
  EXPECT_EQ(BcdToStr(VarToBcd(b)), "12345678901234.5678");
  // With 19 digits this also exceeds what a Double can hold exactly.
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(Int64(1234567890123456789)))), "1234567890123456789");
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(Currency::FromRaw(-12345)))), "-1.2345");
  EXPECT_EQ(BcdToStr(VarToBcd(Variant("-0.5"))), "-0.5");
  // True keeps its value of -1 in BCD as well.
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(true))), "-1");
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(0.25))), "0.25");
  // VarToBcd answers NullBcd for Null and Empty, whereas the plain cast to varFMTBcd further down
  // raises for Null. Callers that must notice a Null need the cast.
  EXPECT_EQ(BcdToStr(VarToBcd(Null())), BcdToStr(NullBcd));
  EXPECT_EQ(BcdToStr(VarToBcd(Variant())), BcdToStr(NullBcd));
  EXPECT_EQ(VarType(VarAsType(Variant(7), varFMTBcd)), varFMTBcd);
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarToBcd(Variant("twelve")); }),
            "Could not convert variant of type (String) into type (FMTBcdVariantType)");
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarAsType(Null(), varFMTBcd); }),
            "Could not convert variant of type (Null) into type (FMTBcdVariantType)");
  EXPECT_EQ(MessageOf<EVariantOverflowError>([] { VarFMTBcdCreate(Bcd("1000000000000000000000000000000")).AsInteger(); }),
            "Overflow while converting variant of type (FMTBcdVariantType) into type (Integer)");
  EXPECT_DOUBLE_EQ(Variant(Bcd("2.5")).AsDouble(), 2.5);
  // BCD follows the same half-to-even rule: 2.5 gives 2, not 3.
  EXPECT_EQ(Variant(Bcd("2.5")).AsInteger(), 2);
  // Truth is decided on the BCD value itself. Rounding to an integer first would turn 0.001 into 0
  // and answer False.
  EXPECT_TRUE(Variant(Bcd("0.001")).AsBoolean());
}

TEST(VariantTimeStamp, Converts) {
  TSQLTimeStamp ts = Stamp(2024, 2, 29, 13, 45, 0, 0);
  Variant v = VarSQLTimeStampCreate(ts);
  EXPECT_TRUE(SameStamp(VarToSQLTimeStamp(v), ts));
  // The Variant must give the very number that the library function gives, hence the exact
  // comparison.
  EXPECT_EQ(v.AsDateTime().Value, SQLTimeStampToDateTime(ts).Value);
  EXPECT_EQ(v.AsString(), SQLTimeStampToStr("", ts));
  TDateTime d(EncodeDate(2001, 5, 6) + EncodeTime(7, 8, 9, 0));
  EXPECT_TRUE(SameStamp(VarToSQLTimeStamp(Variant(d)), DateTimeToSQLTimeStamp(d)));
  // The creator also takes a date, and must store the stamp that DateTimeToSQLTimeStamp makes of
  // it.
  EXPECT_TRUE(SameStamp(VarSQLTimeStampCreate(d).AsSQLTimeStamp(), DateTimeToSQLTimeStamp(d)));
  EXPECT_TRUE(SameStamp(VarToSQLTimeStamp(Variant(SQLTimeStampToStr("", ts))), ts));
  // As with BCD, the free function turns Null and Empty into the null stamp, while the
  // AsSQLTimeStamp member raises on Null.
  EXPECT_TRUE(SameStamp(VarToSQLTimeStamp(Null()), NullSQLTimeStamp));
  EXPECT_TRUE(SameStamp(VarToSQLTimeStamp(Variant()), NullSQLTimeStamp));
  // The null stamp counts as day 0 when read as a number.
  EXPECT_EQ(Variant(NullSQLTimeStamp).AsDouble(), 0.0);
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarToSQLTimeStamp(Variant("soon")); }),
            "Could not convert variant of type (String) into type (SQLTimeStampVariantType)");
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { Null().AsSQLTimeStamp(); }),
            "Could not convert variant of type (Null) into type (SQLTimeStampVariantType)");
}

// ---- arrays -------------------------------------------------------------------------------

TEST(VariantArray, CreateBoundsAndZeroElements) {
  // Each element type starts with its own zero value, and the text column shows it.
  struct Case {
    Word elem;
    const char* zeroText;
  } cases[] = {
      {varByte, "0"}, {varInteger, "0"}, {varInt64, "0"}, {varDouble, "0"},
      {varCurrency, "0"}, {varBoolean, "False"}, {varString, ""}, {varOleStr, ""},
      {varVariant, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VarTypeAsText(c.elem));
    // The list is a low and a high bound, both inclusive, so this array has six elements. The low
    // bound may be negative.
    Variant a = VarArrayCreate({-2, 3}, c.elem);
    EXPECT_EQ(VarType(a), varArray | c.elem);
    EXPECT_EQ(VarType(a) & varTypeMask, c.elem);
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a, 1), -2);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    for (Integer i = -2; i <= 3; ++i) {
      Variant e = VarArrayGet(a, i);
      // Elements of a typed array carry that type. In an array of Variants a fresh element is
      // Empty; varVariant is never the type of an element read back.
      EXPECT_EQ(VarType(e), c.elem == varVariant ? varEmpty : c.elem);
      EXPECT_EQ(VarToStr(e), c.zeroText);
    }
  }
  // A high bound one below the low bound makes an empty array, which is valid and keeps its
  // bounds. Its low bound is then not a usable index.
  Variant empty = VarArrayCreate({5, 4}, varVariant);
  EXPECT_EQ(VarArrayLowBound(empty, 1), 5);
  EXPECT_EQ(VarArrayHighBound(empty, 1), 4);
  EXPECT_THROW(VarArrayGet(empty, 5), EVariantBadIndexError);
}

TEST(VariantArray, CreateErrors) {
  // One message covers several causes: a high bound more than one below the low bound, a list that
  // is not made of pairs, and two pairs, which would mean a second dimension.
  const char* msg = "Error creating variant or safe array";
  EXPECT_EQ(MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0, -2}, varByte); }), msg);
  EXPECT_EQ(MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0}, varByte); }), msg);
  EXPECT_EQ(MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0, 1, 0, 1}, varByte); }),
            msg);
  // These codes cannot be element types. Even a code that carries the array flag is refused;
  // arrays nest only as elements of an array of Variants.
  for (Word bad : {varEmpty, varNull, varDispatch, varError, varUnknown, Word(0x0777),
                   Word(varArray | varByte)})
    EXPECT_THROW(VarArrayCreate({0, 1}, bad), EVariantArrayCreateError) << bad;
}

TEST(VariantArray, ElementsReadWriteAndIndexChecks) {
  Variant a = VarArrayCreate({1, 3}, varByte);
  // VarArrayPut takes the value first and the index second, the reverse of SetElement. Both are
  // integers here, so swapped arguments would still compile.
  VarArrayPut(a, 7, 1);
  a.SetElement(2, "200");    // converted to the element type
  a.SetElement(3, 2.5);      // rounded half to even
  EXPECT_EQ(VarType(a.Element(2)), varByte);
  EXPECT_EQ(a.Element(1).AsInteger(), 7);
  EXPECT_EQ(a.Element(2).AsInteger(), 200);
  EXPECT_EQ(a.Element(3).AsInteger(), 2);
  // A value that does not fit raises and leaves the element as it was.
  EXPECT_THROW(a.SetElement(1, 256), EVariantOverflowError);
  // Null needs an array of Variants. A Byte element has no way to hold it, so the element's own
  // conversion raises.
  EXPECT_THROW(a.SetElement(1, Null()), EVariantTypeCastError);
  EXPECT_EQ(a.Element(1).AsInteger(), 7);
  const char* msg = "Variant or safe array index out of bounds";
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { a.Element(0); }), msg);
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { a.Element(4); }), msg);
  // An index far below the low bound of 1. Subtracting that bound from INT32_MIN would overflow a
  // 32-bit Integer, so the range check must not depend on such a difference.
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { a.SetElement(INT32_MIN, 1); }), msg);
  // Dimensions are numbered from 1 and there is just one, so both 2 and 0 raise, with the same
  // error as a bad element index.
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { VarArrayLowBound(a, 2); }), msg);
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { VarArrayHighBound(a, 0); }), msg);
  const char* notArray = "Variant is not an array";
  Variant scalar = 5;
  // Asking a scalar for its dimension count is allowed and gives 0, which makes it a test that
  // does not raise. Element access and bound queries raise on the same scalar.
  EXPECT_EQ(VarArrayDimCount(scalar), 0);
  EXPECT_EQ(MessageOf<EVariantNotAnArrayError>([&] { scalar.Element(0); }), notArray);
  EXPECT_EQ(MessageOf<EVariantNotAnArrayError>([&] { VarArrayPut(scalar, 1, 0); }), notArray);
  EXPECT_EQ(MessageOf<EVariantNotAnArrayError>([&] { VarArrayLowBound(scalar, 1); }), notArray);
  EXPECT_EQ(MessageOf<EVariantNotAnArrayError>([&] { VarArrayHighBound(Null(), 1); }), notArray);
}

TEST(VariantArray, VarArrayOfHoldsAnyValues) {
  // Each element keeps the type it was given, Null and a nested array included. Indexes start at
  // 0.
  Variant a = VarArrayOf({1, "two", Null(), VarArrayOf({3.5})});
  EXPECT_EQ(VarType(a), varArray | varVariant);
  EXPECT_EQ(VarArrayLowBound(a, 1), 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarType(a.Element(0)), varInteger);
  EXPECT_EQ(a.Element(1).AsString(), "two");
  EXPECT_TRUE(VarIsNull(a.Element(2)));
  EXPECT_EQ(a.Element(3).Element(0).AsDouble(), 3.5);
  a.SetElement(0, Null());  // an array of Variants takes anything
  EXPECT_TRUE(VarIsNull(a.Element(0)));
  a.SetElement(1, a);  // an array stored into itself is a copy of what it was
  EXPECT_EQ(a.Element(1).Element(1).AsString(), "two");
  // No elements gives the bounds 0 and -1, so a loop from low to high runs zero times.
  EXPECT_EQ(VarArrayHighBound(VarArrayOf(std::vector<Variant>{}), 1), -1);
}

TEST(VariantArray, ConvertsElementByElement) {
  // The elements differ in type on purpose: an integer, a text and a double all pass through the
  // Byte cast and arrive as 1, 2 and 3.
  Variant a = VarArrayOf({1, "2", 3.0});
  Variant bytes = VarAsType(a, varArray | varByte);
  EXPECT_EQ(VarType(bytes), varArray | varByte);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(VarType(bytes.Element(i)), varByte);
    EXPECT_EQ(bytes.Element(i).AsInteger(), i + 1);
  }
  // A single element that does not convert fails the whole conversion with the ordinary cast
  // error.
  EXPECT_THROW(VarAsType(VarArrayOf({"x"}), varArray | varInteger), EVariantTypeCastError);
  // Null is accepted as a target for a plain value, but not as an element type.
  EXPECT_THROW(VarAsType(a, varArray | varNull), EVariantBadVarTypeError);
  // Going back to an array of Variants changes only the container. Each element stays a Byte, as
  // with varVariant as a plain target.
  Variant back = VarAsType(bytes, varArray | varVariant);
  EXPECT_EQ(VarType(back.Element(2)), varByte);
}

// ---- comparison ---------------------------------------------------------------------------

const char* RelText(TVariantRelationship r) {
  // Words make a failed comparison readable in the test output. The default branch covers
  // vrNotEqual.
  switch (r) {
    case vrEqual: return "equal";
    case vrLessThan: return "less";
    case vrGreaterThan: return "greater";
    default: return "not equal";
  }
}

// Null equals Null and is less than everything else here, even Empty, -1e300 and an array. Empty
// takes the zero value of the other side instead: it equals 0, False and an empty text, is greater
// than -1 and less than "a".
TEST(VariantCompare, Table) {
  // Two strings compare as text, so "10" comes before "9"; a string against a number compares as a
  // number, so "10" is greater than 9. Mixed numbers must not all be reduced to Double: 2^53 + 1
  // against the double 2^53 would then look equal. Currency 0.1 equals the double 0.1, but the
  // Single 0.1 widens to about 0.1000000015 and is greater.
  struct Case {
    const char* name;
    // True is -1 and therefore less than False. NaN equals NaN and sorts below negative infinity,
    // so doubles have a definite order, unlike the built-in operators. Day 1 is 1899-12-31, which
    // is why a text, a stamp and the integer 1 can all equal that date.
    Variant a, b;
    // vrNotEqual means different with no order between the two. It is the answer for arrays that
    // differ in content or length and for an array against a scalar or Empty. Arrays with other
    // element types can still be equal, as two zero Bytes and two zero Integers are.
    TVariantRelationship rel;
  } cases[] = {
      {"Null Null", Null(), Null(), vrEqual},
      {"Null 0", Null(), Variant(0), vrLessThan},
      {"Null Empty", Null(), Variant(), vrLessThan},
      {"Null ''", Null(), Variant(""), vrLessThan},
      {"Null -1e300", Null(), Variant(-1e300), vrLessThan},
      {"Null array", Null(), VarArrayOf({}), vrLessThan},
      {"Empty Empty", Variant(), Variant(), vrEqual},
      {"Empty 0", Variant(), Variant(0), vrEqual},
      {"Empty -1", Variant(), Variant(-1), vrGreaterThan},
      {"Empty ''", Variant(), Variant(""), vrEqual},
      {"Empty 'a'", Variant(), Variant("a"), vrLessThan},
      {"Empty False", Variant(), Variant(false), vrEqual},
      {"Empty date", Variant(), Variant(TDateTime(1)), vrLessThan},
      {"Empty array", Variant(), VarArrayOf({}), vrNotEqual},
      {"1 1.0", Variant(1), Variant(1.0), vrEqual},
      {"Byte 2 Int64 2", Variant(Byte(2)), Variant(Int64(2)), vrEqual},
      {"Int64 2^53+1 double 2^53", Variant((Int64(1) << 53) + 1), Variant(9007199254740992.0),
       vrGreaterThan},
      {"Int64 max min", Variant(INT64_MAX), Variant(INT64_MIN), vrGreaterThan},
      {"2 2.5", Variant(2), Variant(2.5), vrLessThan},
      {"Currency 0.1 double 0.1", Variant(Currency::FromRaw(1000)), Variant(0.1), vrEqual},
      {"Currency 3 Integer 3", Variant(Currency::FromRaw(30000)), Variant(3), vrEqual},
      {"Currency 3.0001 Integer 3", Variant(Currency::FromRaw(30001)), Variant(3),
       vrGreaterThan},
      {"Single 0.1 Double 0.1", Variant(0.1f), Variant(0.1), vrGreaterThan},
      {"Single 0.5 Double 0.5", Variant(0.5f), Variant(0.5), vrEqual},
      {"date 1 integer 1", Variant(TDateTime(1)), Variant(1), vrEqual},
      {"True -1", Variant(true), Variant(-1), vrEqual},
      {"True False", Variant(true), Variant(false), vrLessThan},
      {"NaN NaN", Variant(std::nan("")), Variant(std::nan("")), vrEqual},
      {"NaN -inf", Variant(std::nan("")), Variant(-HUGE_VAL), vrLessThan},
      {"'abc' 'abc'", Variant("abc"), Variant("abc"), vrEqual},
      {"'a' 'b'", Variant("a"), Variant("b"), vrLessThan},
      {"'abc' u'abc'", Variant("abc"), Variant(u"abc"), vrEqual},
      {"'10' 9", Variant("10"), Variant(9), vrGreaterThan},
      {"'10' '9'", Variant("10"), Variant("9"), vrLessThan},
      {"'1.0' 1", Variant("1.0"), Variant(1), vrEqual},
      {"'0.1' double 0.1", Variant("0.1"), Variant(0.1), vrEqual},
      {"'0.1' Currency 0.1", Variant("0.1"), Variant(Currency::FromRaw(1000)), vrEqual},
      {"'true' True", Variant("true"), Variant(true), vrEqual},
      {"date text date", Variant("1899-12-31"), Variant(TDateTime(1)), vrEqual},
      {"BCD 2.50 Integer", Variant(Bcd("2.5")), Variant(2), vrGreaterThan},
      {"Empty BCD", Variant(), Variant(Bcd("0.00")), vrEqual},
      {"Empty -BCD", Variant(), Variant(Bcd("-0.01")), vrGreaterThan},
      {"BCD BCD", Variant(Bcd("2.5")), Variant(Bcd("2.50")), vrEqual},
      {"BCD Currency", Variant(Bcd("1.2345")), Variant(Currency::FromRaw(12345)), vrEqual},
      {"BCD double", Variant(Bcd("0.25")), Variant(0.25), vrEqual},
      {"BCD string", Variant(Bcd("-3")), Variant("-2"), vrLessThan},
      {"TS TS", Variant(Stamp(2020, 1, 1, 0, 0, 0, 1)), Variant(Stamp(2020, 1, 1, 0, 0, 0, 0)),
       vrGreaterThan},
      {"TS date", Variant(Stamp(1899, 12, 31, 0, 0, 0, 0)), Variant(TDateTime(1)), vrEqual},
      {"Empty TS", Variant(), Variant(Stamp(1, 1, 1, 0, 0, 0, 0)), vrLessThan},
      {"arrays equal", VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), vrEqual},
      {"arrays differ", VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), vrNotEqual},
      {"arrays lengths", VarArrayOf({1}), VarArrayOf({1, 2}), vrNotEqual},
      {"typed arrays", VarArrayCreate({0, 1}, varByte), VarArrayOf({0, 0}), vrEqual},
      {"array scalar", VarArrayOf({1}), Variant(1), vrNotEqual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVariantRelationship rel = c.rel;
    // Compared as words, so that a failure shows the two relations and not their numbers.
    EXPECT_STREQ(RelText(VarCompareValue(c.a, c.b)), RelText(rel));
    // The reverse order answers the mirrored relation.
    TVariantRelationship mirrored =
        rel == vrLessThan ? vrGreaterThan : (rel == vrGreaterThan ? vrLessThan : rel);
    EXPECT_STREQ(RelText(VarCompareValue(c.b, c.a)), RelText(mirrored));
    // Equality and inequality are defined for every pair, unordered ones included, and must follow
    // the same relation as VarCompareValue.
    EXPECT_EQ(c.a == c.b, rel == vrEqual);
    EXPECT_EQ(c.a != c.b, rel != vrEqual);
    // With no order to report, the ordering operators raise instead of answering False. Code that
    // sorts Variants holding arrays must expect that.
    if (rel == vrNotEqual) {
      EXPECT_THROW((void)(c.a < c.b), EVariantInvalidOpError);
      EXPECT_THROW((void)(c.a >= c.b), EVariantInvalidOpError);
    } else {
      EXPECT_EQ(c.a < c.b, rel == vrLessThan);
      EXPECT_EQ(c.a > c.b, rel == vrGreaterThan);
      // With an order known, "less or equal" is the same as "not greater". This would not hold for
      // vrNotEqual, which is why those rows take the other branch.
      EXPECT_EQ(c.a <= c.b, rel != vrGreaterThan);
      EXPECT_EQ(c.a >= c.b, rel != vrLessThan);
    }
  }
}

TEST(VariantCompare, StringsAreCaseSensitive) {
  // Which of the two comes first is the collation's matter; that they differ is ours.
  TVariantRelationship r = VarCompareValue(Variant("abc"), Variant("ABC"));
  EXPECT_TRUE(r == vrLessThan || r == vrGreaterThan);
  EXPECT_FALSE(Variant("abc") == Variant("ABC"));
  // The narrow and the wide form are compared as the same text, so case matters across the two
  // storage types too.
  EXPECT_TRUE(Variant("abc") != Variant(u"ABC"));
  // Bytes that are not UTF-8 compare without harm, and equal only to the same bytes.
  EXPECT_TRUE(Variant("\xFF\xFE") == Variant("\xFF\xFE"));
  // If invalid bytes were first decoded to one replacement character, FF and FE would come out
  // equal.
  EXPECT_FALSE(Variant("\xFF") == Variant("\xFE"));
}

TEST(VariantCompare, StringThatIsNoNumberRaises) {
  // The string is converted to the other side's kind, and a failure there raises. Even an equality
  // test can therefore throw; "abc" against 1 does not simply answer False.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { (void)(Variant("abc") == Variant(1)); }),
            "Could not convert variant of type (String) into type (Double)");
  // The text stands on the right here, so the conversion does not depend on which side holds it.
  // The target follows the other operand: Boolean here, a date below.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { (void)(Variant(true) < Variant("maybe")); }),
            "Could not convert variant of type (String) into type (Boolean)");
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { (void)(Variant(TDateTime(1)) < Variant("x")); }),
            "Could not convert variant of type (String) into type (Date)");
  // Array comparison passes on an element's cast error. It does not turn it into "not equal",
  // although arrays of different content otherwise answer that way.
  EXPECT_THROW((void)(VarArrayOf({"x"}) == VarArrayOf({1})), EVariantTypeCastError);
}

TEST(VariantCompare, WithPlainValues) {
  // A plain value works on either side of an operator and follows the rules of the table above:
  // 5.5 is compared as a number, and the text "5" is converted to one.
  Variant v = 5;
  EXPECT_TRUE(v == 5);
  EXPECT_TRUE(5 == v);
  EXPECT_TRUE(v != 6);
  EXPECT_TRUE(v < 5.5);
  EXPECT_TRUE(v == "5");
  // Null and Empty are different values. Null is also unequal to 0, and that is an ordinary True
  // or False answer here, not an unknown one as in SQL.
  EXPECT_FALSE(Null() == Unassigned());
  EXPECT_TRUE(Null() != 0);
}

}  // namespace
