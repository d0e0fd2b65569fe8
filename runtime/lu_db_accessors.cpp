// The accessor family: byte layouts, typed reads and writes, conversions, "Data", field and
// parameter copies, ordering.
//
// Storage of a non-NULL value, per accessor:
//   String        the bytes, then one zero byte (an empty text is 1 byte, not NULL)
//   WideString    UTF-16 code units, then a 2-byte zero
//   Integer       4-byte signed integer (ftSmallint and ftWord are not range-limited)
//   LargeInt      8-byte signed integer
//   Float         8-byte double (also ftCurrency)
//   Bool          2 bytes: 0 False, $FFFF True; any non-zero reads True
//   DateTime      8-byte TDateTime
//   SQLTimeStamp  the 16-byte TSQLTimeStamp
//   BCD           8-byte Currency (the value times 10 000)
//   FMTBCD        the 34-byte TBcd
//   Binary, Blob  the bytes themselves; size 0 is NULL
//   Variant       a 4-byte zero placeholder; the variant itself is in the value's holder
//
// Rules every member follows:
//   - A NULL value reads as '', Null, 0, False, an empty date, NullBcd or NullSQLTimeStamp in
//     every kind its accessor supports; unsupported kinds raise the access error, NULL or not.
//   - Writes convert first and store after, so a failed conversion leaves the value unchanged.
//   - An empty text (and a Null variant) written into a non-text type makes the value NULL.
//   - Float-to-integer conversions round half to even; a result, or a 64-bit integer, that
//     does not fit the target raises EConvertError SValueOutOfRange instead of wrapping.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "runtime/lu_db_value.h"
#include "runtime/lu_str.h"

namespace {

[[noreturn]] void RaiseOutOfRange(const String& Text, const char* Kind) {
  throw EConvertError(SValueOutOfRange, {Text, String(Kind)});
}

// Round half to even into 64 bits; NaN, infinities and values beyond Int64 raise.
Int64 RoundToInt64Checked(Extended V) {
  // 2^63 exactly; Extended has a 64-bit mantissa, so no value near the ends has a half.
  constexpr Extended Limit = 9223372036854775808.0L;
  // The condition is negated on purpose: NaN fails both comparisons and so raises as well. The
  // upper end is exclusive because 2^63 is one more than the largest Int64, while -2^63 itself
  // still fits.
  if (!(V >= -Limit && V < Limit)) RaiseOutOfRange(FloatToStr(V), "LargeInt");
  return Round(V);
}

// The 64-bit value is tested before the cast, so nothing wraps: 2147483647 passes, 2147483648
// raises with that number and "Integer" in the message.
Integer NarrowToInteger(Int64 V) {
  if (V < INT32_MIN || V > INT32_MAX) RaiseOutOfRange(IntToStr(V), "Integer");
  return static_cast<Integer>(V);
}

// The range is tested twice. The first test keeps Round within 64 bits, the second looks at the
// rounded result: 2147483647.4 becomes 2147483647 and passes, 2147483647.5 becomes 2147483648 and
// raises. The message shows the value before rounding.
Integer RoundToIntegerChecked(Extended V) {
  constexpr Extended Limit = 9223372036854775808.0L;
  if (!(V >= -Limit && V < Limit)) RaiseOutOfRange(FloatToStr(V), "Integer");
  Int64 r = Round(V);
  if (r < INT32_MIN || r > INT32_MAX) RaiseOutOfRange(FloatToStr(V), "Integer");
  return static_cast<Integer>(r);
}

// A parsed or streamed Extended as a double; one beyond the double range is refused rather
// than turned into an infinity.
Double ToDouble(Extended V, const String& Text) {
  // Infinities and NaN pass through unchanged, since a double can hold them. A finite value such
  // as 1e400 fits an Extended but exceeds DBL_MAX, and the cast would turn it into an infinity, so
  // it raises with the caller's text.
  if (std::isfinite(V) && (V > DBL_MAX || V < -DBL_MAX))
    throw EConvertError("'%s' is not a valid floating point value", {Text});
  return static_cast<Double>(V);
}

// A Null variant, or an empty text, written into a type without an empty form.
bool IsNullOrEmptyText(const Variant& V) {
  // The setters of numbers, booleans, dates and decimals use this test to choose between clearing
  // and converting. The string accessors test for Null alone, because an empty text is a value of
  // its own there.
  return VarIsNull(V) || (VarIsStr(V) && VarToStr(V).empty());
}

// The bounds are inclusive, so three bytes make an array from 0 to 2.
Variant BytesToByteArray(const Byte* Bytes, Integer Count) {
  Variant r = VarArrayCreate({0, Count - 1}, varByte);
  for (Integer i = 0; i < Count; ++i) r.SetElement(i, Variant(Bytes[i]));
  return r;
}

// The bytes of a one-dimensional variant array of bytes; anything else is refused.
String ByteArrayToBytes(const Variant& V) {
  // The type must match exactly: an array of another element type, or a plain text, raises here
  // before the caller has touched the stored value.
  if (V.VType() != (varArray | varByte) || VarArrayDimCount(V) != 1)
    throw EDatabaseError(SInvalidVarTypeOrSize);
  // The low bound need not be 0. An array with bounds 1 to 3 reserves 3 - 1 + 1 = 3 bytes and is
  // copied in index order, so the result does not depend on where the array starts.
  const Integer lo = VarArrayLowBound(V, 1);
  const Integer hi = VarArrayHighBound(V, 1);
  String bytes;
  bytes.reserve(static_cast<size_t>(hi - lo + 1));
  for (Integer i = lo; i <= hi; ++i) bytes.push_back(static_cast<char>(V.Element(i).AsByte()));
  return bytes;
}

// Needs nothing but operator< from T, which lets it serve integers, doubles and Currency alike.
// Values of which neither is less give 0; for doubles that includes a NaN on either side.
template <class T>
Integer CompareOrdered(const T& A, const T& B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

}  // namespace

// ---- Class table -----------------------------------------------------------------------

#define LU_ACCESSOR_STATIC_CLASS(Name, Parent)                                       \
  TClass Name::StaticClass() {                                                       \
    static TClass C = TClassBuilder<Name>(#Name, Parent::StaticClass()).Build();     \
    return C;                                                                        \
  }

// The class record is built on the first call and the same one is returned afterwards. Asking the
// parent for its record inside the builder makes the parent exist first, whatever order these
// functions are called in.
TClass TzoValueAccessor::StaticClass() {
  static TClass C =
      TClassBuilder<TzoValueAccessor>("TzoValueAccessor", TPersistent::StaticClass()).Build();
  return C;
}
// The second argument is the parent in the class records: the wide-string accessor stands under
// the string one and the integer accessor under the numeric one, and the rest directly under
// TzoValueAccessor. Keep it in step with the C++ base class.
LU_ACCESSOR_STATIC_CLASS(TzoStringAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoWideStringAccessor, TzoStringAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoIntegerAccessor, TzoNumericAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoLargeIntAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoFloatAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoBoolAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoDateTimeAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoSQLTimeStampAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoBinaryAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoBCDAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoFMTBCDAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoBlobAccessor, TzoValueAccessor)
LU_ACCESSOR_STATIC_CLASS(TzoVariantAccessor, TzoValueAccessor)
#undef LU_ACCESSOR_STATIC_CLASS

// The numeric parent is never made itself.
TClass TzoNumericAccessor::StaticClass() {
  static TClass C = TClassBuilder<TzoNumericAccessor>("TzoNumericAccessor",
                                                      TzoValueAccessor::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

// In TFieldType order.
const TzoValueAccessorClass ValueAccessorClasses[FieldTypeCount] = {
    &TzoVariantAccessor::StaticClass,       // ftUnknown
    &TzoStringAccessor::StaticClass,        // ftString
    &TzoIntegerAccessor::StaticClass,       // ftSmallint
    &TzoIntegerAccessor::StaticClass,       // ftInteger
    &TzoIntegerAccessor::StaticClass,       // ftWord
    &TzoBoolAccessor::StaticClass,          // ftBoolean
    &TzoFloatAccessor::StaticClass,         // ftFloat
    &TzoFloatAccessor::StaticClass,         // ftCurrency
    &TzoBCDAccessor::StaticClass,           // ftBCD
    &TzoDateTimeAccessor::StaticClass,      // ftDate
    &TzoDateTimeAccessor::StaticClass,      // ftTime
    &TzoDateTimeAccessor::StaticClass,      // ftDateTime
    &TzoBinaryAccessor::StaticClass,        // ftBytes
    &TzoBinaryAccessor::StaticClass,        // ftVarBytes
    &TzoIntegerAccessor::StaticClass,       // ftAutoInc
    &TzoBlobAccessor::StaticClass,          // ftBlob
    &TzoBlobAccessor::StaticClass,          // ftMemo
    &TzoBlobAccessor::StaticClass,          // ftGraphic
    &TzoBlobAccessor::StaticClass,          // ftFmtMemo
    &TzoBlobAccessor::StaticClass,          // ftParadoxOle
    &TzoBlobAccessor::StaticClass,          // ftDBaseOle
    &TzoBlobAccessor::StaticClass,          // ftTypedBinary
    &TzoValueAccessor::StaticClass,         // ftCursor
    &TzoStringAccessor::StaticClass,        // ftFixedChar
    &TzoWideStringAccessor::StaticClass,    // ftWideString
    &TzoLargeIntAccessor::StaticClass,      // ftLargeint
    &TzoValueAccessor::StaticClass,         // ftADT
    &TzoValueAccessor::StaticClass,         // ftArray
    &TzoValueAccessor::StaticClass,         // ftReference
    &TzoValueAccessor::StaticClass,         // ftDataSet
    &TzoBlobAccessor::StaticClass,          // ftOraBlob
    &TzoBlobAccessor::StaticClass,          // ftOraClob
    &TzoVariantAccessor::StaticClass,       // ftVariant
    &TzoValueAccessor::StaticClass,         // ftInterface
    &TzoValueAccessor::StaticClass,         // ftIDispatch
    &TzoValueAccessor::StaticClass,         // ftGuid
    &TzoSQLTimeStampAccessor::StaticClass,  // ftTimeStamp
    &TzoFMTBCDAccessor::StaticClass,        // ftFMTBcd
};

// ---- TzoValueAccessor ------------------------------------------------------------------

void TzoValueAccessor::ReadRaw(void* Dest, Integer Count) const {
  // Copies what the value has, up to Count, and fills the rest of Dest with zeros, so the caller
  // gets no undefined bytes. Reading 8 bytes from a 4-byte value gives those 4 and then 4 zeros; a
  // longer value is cut at Count.
  if (Count <= 0) return;
  const Integer have = Size() < Count ? Size() : Count;
  if (have > 0) std::memcpy(Dest, Data(), static_cast<size_t>(have));
  if (have < Count) std::memset(static_cast<Byte*>(Dest) + have, 0, static_cast<size_t>(Count - have));
}

// The common end of the typed writes into the buffer; the variant accessor's non-Null writes go
// around it. A null source, or a count of 0 or less, releases the buffer and so makes the value
// NULL. Callers convert before they get here, which is what keeps the old value when a conversion
// raises.
void TzoValueAccessor::WriteRaw(const void* Source, Integer Count) {
  if (!Source || Count < 0) Count = 0;
  // A source inside the value's own buffer would move while the buffer is resized.
  const Byte* src = static_cast<const Byte*>(Source);
  // Declared outside the block because src may point into it until the memcpy below is done.
  String aside;
  if (Count > 0 && Data() && src >= Data() && src < Data() + Size()) {
    aside.assign(reinterpret_cast<const char*>(src), static_cast<size_t>(Count));
    src = reinterpret_cast<const Byte*>(aside.data());
  }
  if (Count == 0) {
    FValue->ReleaseBuffer();
  } else {
    FValue->SetDataSize(Count);
    std::memcpy(FValue->FBuffer, src, static_cast<size_t>(Count));
  }
  // Called after the bytes are in place, so that code run by the notification reads the new value.
  // There is no comparison with the old bytes: writing the same value again notifies too.
  FValue->NotifyChanged();
}

// Goes through WriteRaw so that clearing notifies just as a write does, even when the value is
// NULL already.
void TzoValueAccessor::ClearData() { WriteRaw(nullptr, 0); }

// It throws on every path, which is why the getters below that only call it have no return
// statement. Kind is the name of the requested type as it appears in the message.
void TzoValueAccessor::AccessError(const char* Kind) const {
  throw EDatabaseError(SAccessFieldAsType, {String(SUniValueName), String(Kind)});
}

// The base reads form a chain: BCD comes from Currency, Currency from Float, and LargeInt from
// Integer, which itself starts from Float. A subclass that supplies GetAsFloat therefore gets the
// others, and one that refuses Float refuses them too unless it overrides them. Precision is
// limited by the chain, so the exact types replace its links.
TBcd TzoValueAccessor::GetAsBCD() { return CurrToBCD(GetAsCurrency(), 32, 4); }
bool TzoValueAccessor::GetAsBoolean() { AccessError("Boolean"); }
// The base form hands out the stored bytes as they are, in the layout listed at the top. A
// terminator counts as stored: the text "AB" in the string layout is the bytes 65, 66, 0.
Variant TzoValueAccessor::GetAsByteArray() {
  if (IsNull()) return Null();
  return BytesToByteArray(Data(), Size());
}
Currency TzoValueAccessor::GetAsCurrency() { return FloatToCurr(GetAsFloat()); }
TDateTime TzoValueAccessor::GetAsDateTime() { AccessError("DateTime"); }
Double TzoValueAccessor::GetAsFloat() { AccessError("Float"); }
Integer TzoValueAccessor::GetAsInteger() {
  Double f;
  // A type without a float form raises an error that speaks of "Float"; it is replaced so that the
  // message names the kind the caller asked for. The rounding stays outside the try block, so an
  // out-of-range value keeps its own conversion error.
  try {
    f = GetAsFloat();
  } catch (const Exception&) {
    AccessError("Integer");
  }
  return RoundToIntegerChecked(f);
}
// Limited to 32 bits by GetAsInteger: 5000000000 raises here. Types that can hold more must
// override this.
Int64 TzoValueAccessor::GetAsLargeInt() { return GetAsInteger(); }
TSQLTimeStamp TzoValueAccessor::GetAsSQLTimeStamp() { AccessError("SQLTimeStamp"); }
String TzoValueAccessor::GetAsString() { AccessError("String"); }
Variant TzoValueAccessor::GetAsVariant() { AccessError("Variant"); }
WideString TzoValueAccessor::GetAsWideString() { return UTF8Decode(GetAsString()); }

// The writes chain as the reads do: BCD to Currency to Float. A type that overrides none of them
// ends in SetAsFloat, so its error names "Float" whichever of the three was called.
void TzoValueAccessor::SetAsBCD(const TBcd& Value) { SetAsCurrency(BCDToCurr(Value)); }
void TzoValueAccessor::SetAsBoolean(bool) { AccessError("Boolean"); }
void TzoValueAccessor::SetAsByteArray(const Variant&) { AccessError("ByteArray"); }
void TzoValueAccessor::SetAsCurrency(Currency Value) { SetAsFloat(static_cast<double>(Value)); }
void TzoValueAccessor::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
void TzoValueAccessor::SetAsFloat(Double) { AccessError("Float"); }
void TzoValueAccessor::SetAsInteger(Integer) { AccessError("Integer"); }
void TzoValueAccessor::SetAsLargeInt(Int64) { AccessError("LargeInt"); }
void TzoValueAccessor::SetAsSQLTimeStamp(const TSQLTimeStamp&) { AccessError("SQLTimeStamp"); }
void TzoValueAccessor::SetAsString(const String&) { AccessError("String"); }
void TzoValueAccessor::SetAsVariant(const Variant&) { AccessError("Variant"); }
void TzoValueAccessor::SetAsWideString(const WideString&) { AccessError("WideString"); }

// Types without a stream form consume a "Data" entry, so that the reader keeps its place.
void TzoValueAccessor::ReadWriteData(TReader* Reader, TWriter*) {
  if (Reader) Reader->SkipValue();
}
// Copying to or from a type without an accessor of its own, such as ftCursor or ftGuid in the
// table above, does nothing and raises nothing. By the same rule two such values compare as equal.
void TzoValueAccessor::AssignValue(TzoUniValue*) {}
void TzoValueAccessor::AssignField(TField*) {}
void TzoValueAccessor::AssignParam(TParam*) {}
void TzoValueAccessor::AssignToField(TField*) {}
void TzoValueAccessor::AssignToParam(TParam*) {}
Integer TzoValueAccessor::Compare(TzoValueAccessor*, bool) { return 0; }

// ---- TzoStringAccessor -----------------------------------------------------------------
// Every read parses GetAsString, so the wide-string accessor inherits them on its own text.

String TzoStringAccessor::GetAsString() {
  // The length comes from the stored size less the terminator, not from a search for a zero byte,
  // so zeros inside the text survive. "AB" occupies 3 bytes and reads back as 2.
  if (IsNull() || Size() < 1) return String();
  return String(reinterpret_cast<const char*>(Data()), static_cast<size_t>(Size() - 1));
}
TBcd TzoStringAccessor::GetAsBCD() { return IsNull() ? NullBcd : StrToBcd(GetAsString()); }
// Only the first character decides: "True" and "yes" read True, while "1" reads False, as does any
// other beginning. Nothing raises here, unlike the numeric and date reads, which parse the whole
// text.
bool TzoStringAccessor::GetAsBoolean() {
  const String s = GetAsString();
  if (s.empty()) return false;
  const char c = s[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}
TDateTime TzoStringAccessor::GetAsDateTime() {
  return IsNull() ? TDateTime() : StrToDateTime(GetAsString());
}
Double TzoStringAccessor::GetAsFloat() {
  if (IsNull()) return 0;
  const String s = GetAsString();
  return ToDouble(StrToFloat(s), s);
}
Integer TzoStringAccessor::GetAsInteger() { return IsNull() ? 0 : StrToInt(GetAsString()); }
Int64 TzoStringAccessor::GetAsLargeInt() { return IsNull() ? 0 : StrToInt64(GetAsString()); }
TSQLTimeStamp TzoStringAccessor::GetAsSQLTimeStamp() {
  return IsNull() ? NullSQLTimeStamp : StrToSQLTimeStamp(GetAsString());
}
// NULL and the empty text stay apart here: the first gives Null, the second a variant holding an
// empty string.
Variant TzoStringAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsString()); }

// The extra byte is the terminator that c_str supplies. It also keeps an empty text at size 1, and
// so distinct from NULL, which is size 0.
void TzoStringAccessor::SetAsString(const String& Value) {
  WriteRaw(Value.c_str(), Length(Value) + 1);
}
// The typed writes below format their value and hand it to the virtual SetAsString. The
// wide-string accessor overrides that one method, and the same writes then store UTF-16 without
// being repeated there.
void TzoStringAccessor::SetAsBCD(const TBcd& Value) { SetAsString(BcdToStr(Value)); }
// "T" and "F" are what GetAsBoolean understands by its first-character rule, so a boolean survives
// the round trip through text.
void TzoStringAccessor::SetAsBoolean(bool Value) { SetAsString(Value ? "T" : "F"); }
void TzoStringAccessor::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }
void TzoStringAccessor::SetAsFloat(Double Value) { SetAsString(FloatToStr(Value)); }
void TzoStringAccessor::SetAsInteger(Integer Value) { SetAsString(IntToStr(Value)); }
void TzoStringAccessor::SetAsSQLTimeStamp(const TSQLTimeStamp& Value) {
  SetAsString(SQLTimeStampToStr(String(), Value));
}
// Only a Null variant clears. A variant with an empty text is written as text and leaves a value
// of one byte.
void TzoStringAccessor::SetAsVariant(const Variant& Value) {
  if (VarIsNull(Value))
    ClearData();
  else
    SetAsString(VarToStr(Value));
}

// One method serves both directions: with a reader it loads, otherwise with a writer it saves. If
// both were given the reader would win. The pattern repeats in the other accessors, and the two
// branches must use matching stream forms.
void TzoStringAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsString(Reader->ReadString());
  else if (Writer)
    Writer->WriteString(GetAsString());
}

// Copies ask the other side for its text and do not look at its NULL state: a source that reads as
// '' leaves an empty text here, not NULL.
void TzoStringAccessor::AssignValue(TzoUniValue* Source) { SetAsString(Source->AsString()); }
void TzoStringAccessor::AssignField(TField* Field) { SetAsString(Field->AsString()); }
void TzoStringAccessor::AssignParam(TParam* Param) { SetAsString(Param->AsString()); }
void TzoStringAccessor::AssignToField(TField* Field) { Field->SetAsString(GetAsString()); }
void TzoStringAccessor::AssignToParam(TParam* Param) { Param->SetAsString(GetAsString()); }

// The other side is read as text whatever its type, so the order is that of characters, not of
// numbers: the text "10" comes before a number 9. The accessor on the left decides the kind of
// comparison, here and in the other Compare methods.
Integer TzoStringAccessor::Compare(TzoValueAccessor* Other, bool CaseSensitive) {
  return CaseSensitive ? AnsiCompareStr(GetAsString(), Other->GetAsString())
                       : AnsiCompareText(GetAsString(), Other->GetAsString());
}

// ---- TzoWideStringAccessor -------------------------------------------------------------

WideString TzoWideStringAccessor::GetAsWideString() {
  // The size counts bytes and includes the 2-byte terminator: "AB" is 6 bytes, and 6 / 2 - 1 gives
  // 2 units. Without the test for a size below 2 the subtraction would go negative and ask for a
  // huge string.
  if (IsNull() || Size() < 2) return WideString();
  WideString w(static_cast<size_t>(Size() / 2 - 1), u'\0');
  if (!w.empty()) ReadRaw(w.data(), static_cast<Integer>(w.size() * 2));
  return w;
}
// Goes through UTF-8, the form the inherited parsing reads expect. GetAsVariant below keeps the
// wide text instead.
String TzoWideStringAccessor::GetAsString() { return UTF8Encode(GetAsWideString()); }
Variant TzoWideStringAccessor::GetAsVariant() {
  return IsNull() ? Null() : Variant(GetAsWideString());
}

// Two bytes for each code unit and two for the terminator. The empty text takes 2 bytes and so is
// not NULL, the same rule as for the narrow strings.
void TzoWideStringAccessor::SetAsWideString(const WideString& Value) {
  WriteRaw(Value.c_str(), Length(Value) * 2 + 2);
}
void TzoWideStringAccessor::SetAsString(const String& Value) { SetAsWideString(UTF8Decode(Value)); }
// Overridden so that wide text in a variant arrives without a detour through UTF-8. Null clears;
// an empty text is stored.
void TzoWideStringAccessor::SetAsVariant(const Variant& Value) {
  if (VarIsNull(Value))
    ClearData();
  else
    SetAsWideString(VarToWideStr(Value));
}

void TzoWideStringAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsWideString(Reader->ReadWideString());
  else if (Writer)
    Writer->WriteWideString(GetAsWideString());
}

// Always without regard to case.
Integer TzoWideStringAccessor::Compare(TzoValueAccessor* Other, bool) {
  return WideCompareText(GetAsWideString(), Other->GetAsWideString());
}

// ---- TzoNumericAccessor, TzoIntegerAccessor ----------------------------------------------

Double TzoNumericAccessor::GetAsFloat() { return GetAsInteger(); }
// These conversions rest on GetAsInteger and SetAsInteger alone, so a subclass supplies that pair
// for its storage and inherits the rest.
Int64 TzoNumericAccessor::GetAsLargeInt() { return GetAsInteger(); }
// NULL reads as an empty text here although GetAsInteger gives 0 for it; without the test the text
// would be "0".
String TzoNumericAccessor::GetAsString() { return IsNull() ? String() : IntToStr(GetAsInteger()); }
Variant TzoNumericAccessor::GetAsVariant() {
  return IsNull() ? Null() : Variant(static_cast<int>(GetAsInteger()));
}

// The conversion runs while the argument is evaluated, so a value out of range raises before
// SetAsInteger is entered. Halves go to the even neighbour: 2.5 stores 2, 3.5 stores 4.
void TzoNumericAccessor::SetAsFloat(Double Value) { SetAsInteger(RoundToIntegerChecked(Value)); }
void TzoNumericAccessor::SetAsLargeInt(Int64 Value) { SetAsInteger(NarrowToInteger(Value)); }
// The empty text means NULL for a number. Other text must parse in full; if StrToInt raises, the
// old number is still there.
void TzoNumericAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else
    SetAsInteger(StrToInt(Value));
}
void TzoNumericAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsInteger(Value.AsInteger());
}

void TzoNumericAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsInteger(Reader->ReadInteger());
  else if (Writer)
    Writer->WriteInteger(GetAsInteger());
}

void TzoNumericAccessor::AssignValue(TzoUniValue* Source) { SetAsInteger(Source->AsInteger()); }
void TzoNumericAccessor::AssignField(TField* Field) { SetAsInteger(Field->AsInteger()); }
void TzoNumericAccessor::AssignParam(TParam* Param) { SetAsInteger(Param->AsInteger()); }
void TzoNumericAccessor::AssignToField(TField* Field) { Field->SetAsInteger(GetAsInteger()); }
void TzoNumericAccessor::AssignToParam(TParam* Param) { Param->SetAsInteger(GetAsInteger()); }

// The other side is read in 64 bits, so that a large integer on it orders rather than raises.
Integer TzoNumericAccessor::Compare(TzoValueAccessor* Other, bool) {
  // For example 5 against the large integer 5000000000 gives -1, where a 32-bit read of the second
  // would raise.
  return CompareOrdered<Int64>(GetAsLargeInt(), Other->GetAsLargeInt());
}

// A NULL value leaves v at its initial 0. To tell the two apart the caller has to ask IsNull.
Integer TzoIntegerAccessor::GetAsInteger() {
  Integer v = 0;
  if (!IsNull()) ReadRaw(&v, sizeof v);
  return v;
}
void TzoIntegerAccessor::SetAsInteger(Integer Value) { WriteRaw(&Value, sizeof Value); }

// ---- TzoLargeIntAccessor -----------------------------------------------------------------

Int64 TzoLargeIntAccessor::GetAsLargeInt() {
  Int64 v = 0;
  if (!IsNull()) ReadRaw(&v, sizeof v);
  return v;
}
// The stored 64 bits are narrowed with a check: 5000000000 reads well as a LargeInt and raises as
// an Integer.
Integer TzoLargeIntAccessor::GetAsInteger() { return NarrowToInteger(GetAsLargeInt()); }
// A double holds whole numbers exactly only up to 2^53: 9007199254740993 reads as
// 9007199254740992. This is why text, variant and comparison take the 64-bit value directly.
Double TzoLargeIntAccessor::GetAsFloat() { return static_cast<Double>(GetAsLargeInt()); }
String TzoLargeIntAccessor::GetAsString() { return IsNull() ? String() : IntToStr(GetAsLargeInt()); }
Variant TzoLargeIntAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsLargeInt()); }

void TzoLargeIntAccessor::SetAsLargeInt(Int64 Value) { WriteRaw(&Value, sizeof Value); }
void TzoLargeIntAccessor::SetAsInteger(Integer Value) { SetAsLargeInt(Value); }
// Uses the 64-bit rounding check, so 3000000000.0 is accepted here though the integer accessor
// would refuse it.
void TzoLargeIntAccessor::SetAsFloat(Double Value) { SetAsLargeInt(RoundToInt64Checked(Value)); }
void TzoLargeIntAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else
    SetAsLargeInt(StrToInt64(Value));
}
void TzoLargeIntAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsLargeInt(Value.AsInt64());
}

// The value goes out as 64 bits and is read back by ReadInt64; the 32-bit ReadInteger used by the
// integer accessor would be too narrow for it.
void TzoLargeIntAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsLargeInt(Reader->ReadInt64());
  else if (Writer)
    Writer->WriteInteger(static_cast<Int64>(GetAsLargeInt()));
}

// Fields and parameters go through their 64-bit accessors, both ways, so nothing is cut.
void TzoLargeIntAccessor::AssignValue(TzoUniValue* Source) { SetAsLargeInt(Source->AsLargeInt()); }
void TzoLargeIntAccessor::AssignField(TField* Field) { SetAsLargeInt(Field->AsLargeInt()); }
void TzoLargeIntAccessor::AssignParam(TParam* Param) { SetAsLargeInt(Param->AsLargeInt()); }
void TzoLargeIntAccessor::AssignToField(TField* Field) { Field->SetAsLargeInt(GetAsLargeInt()); }
void TzoLargeIntAccessor::AssignToParam(TParam* Param) { Param->SetAsLargeInt(GetAsLargeInt()); }

Integer TzoLargeIntAccessor::Compare(TzoValueAccessor* Other, bool) {
  return CompareOrdered<Int64>(GetAsLargeInt(), Other->GetAsLargeInt());
}

// ---- TzoFloatAccessor ----------------------------------------------------------------------

Double TzoFloatAccessor::GetAsFloat() {
  Double v = 0;
  if (!IsNull()) ReadRaw(&v, sizeof v);
  return v;
}
// Integer and LargeInt reads round separately from the same double, each with its own range: 3e9
// is a valid LargeInt but raises as an Integer. Both take 2.5 to 2.
Integer TzoFloatAccessor::GetAsInteger() { return RoundToIntegerChecked(GetAsFloat()); }
Int64 TzoFloatAccessor::GetAsLargeInt() { return RoundToInt64Checked(GetAsFloat()); }
String TzoFloatAccessor::GetAsString() { return IsNull() ? String() : FloatToStr(GetAsFloat()); }
Variant TzoFloatAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsFloat()); }

void TzoFloatAccessor::SetAsFloat(Double Value) { WriteRaw(&Value, sizeof Value); }
void TzoFloatAccessor::SetAsInteger(Integer Value) { SetAsFloat(Value); }
// Whole numbers beyond 2^53 are rounded to the nearest double on the way in, without an error.
void TzoFloatAccessor::SetAsLargeInt(Int64 Value) { SetAsFloat(static_cast<Double>(Value)); }
// Parsing and the range test both finish before the write, so "1e400" or a malformed text raises
// and leaves the stored number as it was.
void TzoFloatAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else
    SetAsFloat(ToDouble(StrToFloat(Value), Value));
}
void TzoFloatAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsFloat(Value.AsDouble());
}

void TzoFloatAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader) {
    // The stream delivers an Extended, which can be larger than a double. It gets the same test as
    // a parsed text, with the number formatted again just for the message.
    const Extended v = Reader->ReadFloat();
    SetAsFloat(ToDouble(v, FloatToStr(v)));
  } else if (Writer) {
    Writer->WriteFloat(GetAsFloat());
  }
}

void TzoFloatAccessor::AssignValue(TzoUniValue* Source) { SetAsFloat(Source->AsFloat()); }
void TzoFloatAccessor::AssignField(TField* Field) { SetAsFloat(Field->AsFloat()); }
void TzoFloatAccessor::AssignParam(TParam* Param) { SetAsFloat(Param->AsFloat()); }
void TzoFloatAccessor::AssignToField(TField* Field) { Field->SetAsFloat(GetAsFloat()); }
void TzoFloatAccessor::AssignToParam(TParam* Param) { Param->SetAsFloat(GetAsFloat()); }

// By comparison rather than by the sign of a difference, which overflows for far-apart values.
Integer TzoFloatAccessor::Compare(TzoValueAccessor* Other, bool) {
  return CompareOrdered<Double>(GetAsFloat(), Other->GetAsFloat());
}

// ---- TzoBoolAccessor -------------------------------------------------------------------

bool TzoBoolAccessor::GetAsBoolean() {
  // The whole 2-byte word is tested, not its low byte: $0100 is True as well.
  Word v = 0;
  if (!IsNull()) ReadRaw(&v, sizeof v);
  return v != 0;
}
// A boolean has no numeric form. Refusing Float and Integer also closes the base reads built on
// them: Currency and BCD go through Float, LargeInt through Integer.
Double TzoBoolAccessor::GetAsFloat() { AccessError("Float"); }
Integer TzoBoolAccessor::GetAsInteger() { AccessError("Integer"); }
String TzoBoolAccessor::GetAsString() {
  if (IsNull()) return String();
  return GetAsBoolean() ? DefaultTrueBoolStr : DefaultFalseBoolStr;
}
Variant TzoBoolAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsBoolean()); }

void TzoBoolAccessor::SetAsBoolean(bool Value) {
  const Word v = Value ? 0xFFFF : 0;
  WriteRaw(&v, sizeof v);
}
// Accepts the two default texts, in any letter case, and the empty text for NULL. Everything else
// raises with the offending text, which is stricter than the string accessor, where the first
// letter is enough.
void TzoBoolAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else if (AnsiSameText(Value, DefaultFalseBoolStr))
    SetAsBoolean(false);
  else if (AnsiSameText(Value, DefaultTrueBoolStr))
    SetAsBoolean(true);
  else
    throw EDatabaseError(SInvalidBoolValue, {Value});
}
void TzoBoolAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsBoolean(Value.AsBoolean());
}

void TzoBoolAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsBoolean(Reader->ReadBoolean());
  else if (Writer)
    Writer->WriteBoolean(GetAsBoolean());
}

void TzoBoolAccessor::AssignValue(TzoUniValue* Source) { SetAsBoolean(Source->AsBoolean()); }
void TzoBoolAccessor::AssignField(TField* Field) { SetAsBoolean(Field->AsBoolean()); }
void TzoBoolAccessor::AssignParam(TParam* Param) { SetAsBoolean(Param->AsBoolean()); }
void TzoBoolAccessor::AssignToField(TField* Field) { Field->SetAsBoolean(GetAsBoolean()); }
void TzoBoolAccessor::AssignToParam(TParam* Param) { Param->SetAsBoolean(GetAsBoolean()); }

// False before True.
Integer TzoBoolAccessor::Compare(TzoValueAccessor* Other, bool) {
  return CompareOrdered<int>(GetAsBoolean() ? 1 : 0, Other->GetAsBoolean() ? 1 : 0);
}

// ---- TzoDateTimeAccessor ---------------------------------------------------------------
// The text form by the value's type:
//   ftDate   DateToStr / StrToDate
//   ftTime   TimeToStr / StrToTime
//   other    DateTimeToStr / StrToDateTime

TDateTime TzoDateTimeAccessor::GetAsDateTime() {
  double v = 0;
  if (!IsNull()) ReadRaw(&v, sizeof v);
  return TDateTime(v);
}
Double TzoDateTimeAccessor::GetAsFloat() { return GetAsDateTime().Value; }
// A date-time counts in days, with the time as the fraction, so this gives a rounded number of
// days and not the date part: 2.75 reads as 3.
Integer TzoDateTimeAccessor::GetAsInteger() { return RoundToIntegerChecked(GetAsFloat()); }
String TzoDateTimeAccessor::GetAsString() {
  if (IsNull()) return String();
  // The three date types share one storage form, an 8-byte double; only the text form depends on
  // the type. SetAsString must use the matching parser for each case, or a text produced here
  // would not read back.
  switch (Value()->DataType()) {
    case ftDate: return DateToStr(GetAsDateTime());
    case ftTime: return TimeToStr(GetAsDateTime());
    default: return DateTimeToStr(GetAsDateTime());
  }
}
Variant TzoDateTimeAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsDateTime()); }

// A date-time of 0 is stored as a value of 8 bytes and is not NULL. The time stamp accessor treats
// 0 differently.
void TzoDateTimeAccessor::SetAsDateTime(TDateTime Value) {
  const double v = Value.Value;
  WriteRaw(&v, sizeof v);
}
void TzoDateTimeAccessor::SetAsFloat(Double Value) { SetAsDateTime(TDateTime(Value)); }
// Deliberately one-way: the day count can be read as an integer but not written as one. A float
// write is accepted and sets the date-time directly.
void TzoDateTimeAccessor::SetAsInteger(Integer) { AccessError("Integer"); }
void TzoDateTimeAccessor::SetAsString(const String& Value) {
  if (Value.empty()) {
    ClearData();
    return;
  }
  // "this->" is needed because the parameter Value hides the method of the same name, which gives
  // the owning value.
  switch (this->Value()->DataType()) {
    case ftDate: SetAsDateTime(StrToDate(Value)); break;
    case ftTime: SetAsDateTime(StrToTime(Value)); break;
    default: SetAsDateTime(StrToDateTime(Value)); break;
  }
}
void TzoDateTimeAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsDateTime(VarToDateTime(Value));
}

void TzoDateTimeAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsDateTime(Reader->ReadDate());
  else if (Writer)
    Writer->WriteDate(GetAsDateTime());
}

void TzoDateTimeAccessor::AssignValue(TzoUniValue* Source) { SetAsDateTime(Source->AsDateTime()); }
void TzoDateTimeAccessor::AssignField(TField* Field) { SetAsDateTime(Field->AsDateTime()); }
void TzoDateTimeAccessor::AssignParam(TParam* Param) { SetAsDateTime(Param->AsDateTime()); }
void TzoDateTimeAccessor::AssignToField(TField* Field) { Field->SetAsDateTime(GetAsDateTime()); }
// A parameter keeps the kind of date the value has.
void TzoDateTimeAccessor::AssignToParam(TParam* Param) {
  switch (Value()->DataType()) {
    case ftDate: Param->SetAsDate(GetAsDateTime()); break;
    case ftTime: Param->SetAsTime(GetAsDateTime()); break;
    default: Param->SetAsDateTime(GetAsDateTime()); break;
  }
}

Integer TzoDateTimeAccessor::Compare(TzoValueAccessor* Other, bool) {
  // The full doubles are compared, time included, also for ftDate: 2.25 orders after 2.0 although
  // both show the same date as text. NULL takes part as the empty date.
  return CompareOrdered<double>(GetAsDateTime().Value, Other->GetAsDateTime().Value);
}

// ---- TzoSQLTimeStampAccessor -------------------------------------------------------------

TSQLTimeStamp TzoSQLTimeStampAccessor::GetAsSQLTimeStamp() {
  // The start value is what a NULL value returns. For the rest, ReadRaw copies the whole
  // structure, so its size is part of the stored layout.
  TSQLTimeStamp ts = NullSQLTimeStamp;
  if (!IsNull()) ReadRaw(&ts, sizeof ts);
  return ts;
}
// Comparison and streaming both go through this conversion, so they see the time stamp at the
// precision of a date-time.
TDateTime TzoSQLTimeStampAccessor::GetAsDateTime() {
  return IsNull() ? TDateTime() : SQLTimeStampToDateTime(GetAsSQLTimeStamp());
}
// Refused although the date-time accessor allows both; a caller that needs a number has to read
// the date-time first.
Double TzoSQLTimeStampAccessor::GetAsFloat() { AccessError("Float"); }
Integer TzoSQLTimeStampAccessor::GetAsInteger() { AccessError("Integer"); }
String TzoSQLTimeStampAccessor::GetAsString() {
  return IsNull() ? String() : SQLTimeStampToStr(String(), GetAsSQLTimeStamp());
}
Variant TzoSQLTimeStampAccessor::GetAsVariant() {
  return IsNull() ? Null() : VarSQLTimeStampCreate(GetAsSQLTimeStamp());
}

void TzoSQLTimeStampAccessor::SetAsSQLTimeStamp(const TSQLTimeStamp& Value) {
  WriteRaw(&Value, sizeof Value);
}
// The date-time 0 is "no moment" for a time stamp.
void TzoSQLTimeStampAccessor::SetAsDateTime(TDateTime Value) {
  // The test is for exactly 0. A value of 0.5, noon of day zero, is stored like any other.
  if (Value.Value == 0)
    ClearData();
  else
    SetAsSQLTimeStamp(DateTimeToSQLTimeStamp(Value));
}
void TzoSQLTimeStampAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else
    SetAsSQLTimeStamp(StrToSQLTimeStamp(Value));
}
void TzoSQLTimeStampAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsSQLTimeStamp(VarToSQLTimeStamp(Value));
}

// Streamed as a date.
void TzoSQLTimeStampAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  // The date form has no NULL of its own. A NULL value is written as the empty date, and a date of
  // 0 that is read back clears the value, thanks to the rule in SetAsDateTime.
  if (Reader)
    SetAsDateTime(Reader->ReadDate());
  else if (Writer)
    Writer->WriteDate(GetAsDateTime());
}

void TzoSQLTimeStampAccessor::AssignValue(TzoUniValue* Source) {
  SetAsSQLTimeStamp(Source->AsSQLTimeStamp());
}
void TzoSQLTimeStampAccessor::AssignField(TField* Field) {
  SetAsSQLTimeStamp(Field->AsSQLTimeStamp());
}
void TzoSQLTimeStampAccessor::AssignParam(TParam* Param) {
  SetAsSQLTimeStamp(Param->AsSQLTimeStamp());
}
void TzoSQLTimeStampAccessor::AssignToField(TField* Field) {
  Field->SetAsSQLTimeStamp(GetAsSQLTimeStamp());
}
void TzoSQLTimeStampAccessor::AssignToParam(TParam* Param) {
  Param->SetAsSQLTimeStamp(GetAsSQLTimeStamp());
}

// Both sides are compared as date-times, so a time stamp can be ordered against a plain date. An
// accessor that has no date-time form raises from here.
Integer TzoSQLTimeStampAccessor::Compare(TzoValueAccessor* Other, bool) {
  return CompareOrdered<double>(GetAsDateTime().Value, Other->GetAsDateTime().Value);
}

// ---- TzoBinaryAccessor -----------------------------------------------------------------

String TzoBinaryAccessor::GetAsString() {
  // No terminator is stored for bytes, so the whole size is the content; the string accessor has
  // to take one off.
  if (IsNull()) return String();
  return String(reinterpret_cast<const char*>(Data()), static_cast<size_t>(Size()));
}
// The variant form is an array of bytes, unlike the blob accessor, which gives text. SetAsVariant
// accepts the same form, so a value read this way can be written back.
Variant TzoBinaryAccessor::GetAsVariant() { return GetAsByteArray(); }

// A Null variant is the array form of NULL and clears.
void TzoBinaryAccessor::SetAsByteArray(const Variant& Value) {
  if (VarIsNull(Value)) {
    ClearData();
    return;
  }
  // The array is checked and copied out first. If it has the wrong type the error comes before
  // WriteRaw, and the stored bytes stay.
  const String bytes = ByteArrayToBytes(Value);
  WriteRaw(bytes.data(), Length(bytes));
}
// An empty text has length 0 and therefore makes the value NULL; there is no empty but present
// binary value.
void TzoBinaryAccessor::SetAsString(const String& Value) { WriteRaw(Value.data(), Length(Value)); }
// Anything but Null or a one-dimensional byte array raises, a text variant included. The field and
// parameter copies below come through here and follow the same rule.
void TzoBinaryAccessor::SetAsVariant(const Variant& Value) { SetAsByteArray(Value); }

void TzoBinaryAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsString(Reader->ReadString());
  else if (Writer)
    Writer->WriteString(GetAsString());
}

void TzoBinaryAccessor::AssignValue(TzoUniValue* Source) { SetAsByteArray(Source->AsByteArray()); }
void TzoBinaryAccessor::AssignField(TField* Field) { SetAsVariant(Field->AsVariant()); }
void TzoBinaryAccessor::AssignParam(TParam* Param) { SetAsVariant(Param->AsVariant()); }
void TzoBinaryAccessor::AssignToField(TField* Field) { Field->SetAsVariant(GetAsVariant()); }
void TzoBinaryAccessor::AssignToParam(TParam* Param) { Param->SetValue(GetAsVariant()); }

// Bytes have no order.
Integer TzoBinaryAccessor::Compare(TzoValueAccessor*, bool) { return 0; }

// ---- TzoBCDAccessor --------------------------------------------------------------------

Currency TzoBCDAccessor::GetAsCurrency() {
  // The integer is the amount times 10 000: 12.34 is stored as 123400. Reading the raw form keeps
  // the four decimals exact, with no double in between.
  Int64 raw = 0;
  if (!IsNull()) ReadRaw(&raw, sizeof raw);
  return Currency::FromRaw(raw);
}
TBcd TzoBCDAccessor::GetAsBCD() { return IsNull() ? NullBcd : CurrToBCD(GetAsCurrency(), 32, 4); }
Double TzoBCDAccessor::GetAsFloat() { return static_cast<double>(GetAsCurrency()); }
// Round gives 64 bits, and the narrowing then checks them: 3000000000 raises here and is returned
// whole by GetAsLargeInt below.
Integer TzoBCDAccessor::GetAsInteger() { return NarrowToInteger(Round(GetAsCurrency())); }
Int64 TzoBCDAccessor::GetAsLargeInt() { return Round(GetAsCurrency()); }
String TzoBCDAccessor::GetAsString() { return IsNull() ? String() : CurrToStr(GetAsCurrency()); }
Variant TzoBCDAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsCurrency()); }

void TzoBCDAccessor::SetAsCurrency(Currency Value) {
  const Int64 raw = Value.Raw();
  WriteRaw(&raw, sizeof raw);
}
void TzoBCDAccessor::SetAsBCD(const TBcd& Value) { SetAsCurrency(BCDToCurr(Value)); }
// A float is brought to four decimals when it becomes a currency, so 0.12344 is kept as 0.1234.
void TzoBCDAccessor::SetAsFloat(Double Value) { SetAsCurrency(FloatToCurr(Value)); }
void TzoBCDAccessor::SetAsInteger(Integer Value) { SetAsCurrency(Currency(Value)); }
void TzoBCDAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else
    SetAsCurrency(StrToCurr(Value));
}
void TzoBCDAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsCurrency(Value.AsCurrency());
}

void TzoBCDAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsCurrency(Reader->ReadCurrency());
  else if (Writer)
    Writer->WriteCurrency(GetAsCurrency());
}

void TzoBCDAccessor::AssignValue(TzoUniValue* Source) { SetAsBCD(Source->AsBCD()); }
void TzoBCDAccessor::AssignField(TField* Field) { SetAsBCD(Field->AsBCD()); }
// Parameters exchange this kind as a currency, the storage form itself, while values and fields
// above pass a TBcd that is converted on the way. AssignToParam below mirrors it.
void TzoBCDAccessor::AssignParam(TParam* Param) { SetAsCurrency(Param->AsBCD()); }
void TzoBCDAccessor::AssignToField(TField* Field) { Field->SetAsBCD(GetAsBCD()); }
void TzoBCDAccessor::AssignToParam(TParam* Param) { Param->SetAsBCD(GetAsCurrency()); }

Integer TzoBCDAccessor::Compare(TzoValueAccessor* Other, bool) {
  // The other side is brought to a currency first, so differences beyond the fourth decimal
  // vanish: 1.0000 against the float 1.00001 gives 0.
  return CompareOrdered<Currency>(GetAsCurrency(), Other->GetAsCurrency());
}

// ---- TzoFMTBCDAccessor -------------------------------------------------------------------
// Conversions to Currency and to the integers go from the decimal digits themselves, not
// through a double, so that no digit is lost and a value that does not fit raises.

TBcd TzoFMTBCDAccessor::GetAsBCD() {
  TBcd v = NullBcd;
  if (!IsNull()) ReadRaw(&v, sizeof v);
  return v;
}
Double TzoFMTBCDAccessor::GetAsFloat() { return IsNull() ? 0 : BcdToDouble(GetAsBCD()); }
Currency TzoFMTBCDAccessor::GetAsCurrency() {
  return IsNull() ? Currency() : BCDToCurr(GetAsBCD());
}
Int64 TzoFMTBCDAccessor::GetAsLargeInt() {
  if (IsNull()) return 0;
  // Read before the try block so that the handler can still put the full decimal text into its
  // message. The BCD overflow becomes the same range error that the other accessors raise, and
  // callers need to know one kind only.
  const TBcd v = GetAsBCD();
  try {
    return BcdToInt64(v);
  } catch (const EBcdOverflowException&) {
    RaiseOutOfRange(BcdToStr(v), "LargeInt");
  }
}
// Narrowed in two steps, and the message tells which one failed: a value beyond 64 bits is
// reported as "LargeInt", one that fits 64 but not 32 bits as "Integer".
Integer TzoFMTBCDAccessor::GetAsInteger() { return NarrowToInteger(GetAsLargeInt()); }
String TzoFMTBCDAccessor::GetAsString() { return IsNull() ? String() : BcdToStr(GetAsBCD()); }
Variant TzoFMTBCDAccessor::GetAsVariant() {
  return IsNull() ? Null() : VarFMTBcdCreate(GetAsBCD());
}

void TzoFMTBCDAccessor::SetAsBCD(const TBcd& Value) { WriteRaw(&Value, sizeof Value); }
void TzoFMTBCDAccessor::SetAsCurrency(Currency Value) { SetAsBCD(CurrToBCD(Value, 32, 4)); }
// A float enters through Currency, which keeps four decimals: 0.123456 is stored as 0.1235. Write
// a text or a TBcd to keep more digits; those two paths do not pass through Currency.
void TzoFMTBCDAccessor::SetAsFloat(Double Value) { SetAsCurrency(FloatToCurr(Value)); }
void TzoFMTBCDAccessor::SetAsInteger(Integer Value) { SetAsCurrency(Currency(Value)); }
void TzoFMTBCDAccessor::SetAsString(const String& Value) {
  if (Value.empty())
    ClearData();
  else
    SetAsBCD(StrToBcd(Value));
}
void TzoFMTBCDAccessor::SetAsVariant(const Variant& Value) {
  if (IsNullOrEmptyText(Value))
    ClearData();
  else
    SetAsBCD(VarToBcd(Value));
}

// Streamed as a currency (four decimals, rounded half to even); a value beyond what a
// currency holds raises the BCD overflow error instead of losing digits.
void TzoFMTBCDAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsCurrency(Reader->ReadCurrency());
  else if (Writer)
    Writer->WriteCurrency(GetAsCurrency());
}

void TzoFMTBCDAccessor::AssignValue(TzoUniValue* Source) { SetAsBCD(Source->AsBCD()); }
void TzoFMTBCDAccessor::AssignField(TField* Field) { SetAsBCD(Field->AsBCD()); }
// A parameter has a separate FMTBCD form that carries the full decimal. Its plain BCD form, used
// by the accessor above, is a currency and would cut the value to four decimals.
void TzoFMTBCDAccessor::AssignParam(TParam* Param) { SetAsBCD(Param->AsFMTBCD()); }
void TzoFMTBCDAccessor::AssignToField(TField* Field) { Field->SetAsBCD(GetAsBCD()); }
void TzoFMTBCDAccessor::AssignToParam(TParam* Param) { Param->SetAsFMTBCD(GetAsBCD()); }

// Two decimals compare exactly; against any other type by the floats.
Integer TzoFMTBCDAccessor::Compare(TzoValueAccessor* Other, bool) {
  // The class of the other accessor decides. Two decimals that differ only in the twentieth digit
  // are told apart by BcdCompare, whereas as doubles they could come out equal.
  if (dynamic_cast<TzoFMTBCDAccessor*>(Other)) return BcdCompare(GetAsBCD(), Other->GetAsBCD());
  return CompareOrdered<Double>(GetAsFloat(), Other->GetAsFloat());
}

// ---- TzoBlobAccessor -------------------------------------------------------------------

String TzoBlobAccessor::GetAsString() {
  if (IsNull()) return String();
  // All stored bytes belong to the text, as no terminator is added on writing; zero bytes inside
  // are kept.
  return String(reinterpret_cast<const char*>(Data()), static_cast<size_t>(Size()));
}
Variant TzoBlobAccessor::GetAsVariant() { return IsNull() ? Null() : Variant(GetAsString()); }

// With no terminator to hold the size above 0, an empty text turns the blob into NULL. The string
// accessors keep the two apart.
void TzoBlobAccessor::SetAsString(const String& Value) { WriteRaw(Value.data(), Length(Value)); }
// No separate test for an empty text is needed: SetAsString makes it NULL by its length.
void TzoBlobAccessor::SetAsVariant(const Variant& Value) {
  if (VarIsNull(Value))
    ClearData();
  else
    SetAsString(VarToStr(Value));
}

void TzoBlobAccessor::ReadWriteData(TReader* Reader, TWriter* Writer) {
  if (Reader)
    SetAsString(Reader->ReadString());
  else if (Writer)
    Writer->WriteString(GetAsString());
}

void TzoBlobAccessor::AssignValue(TzoUniValue* Source) { SetAsString(Source->AsString()); }
void TzoBlobAccessor::AssignField(TField* Field) { SetAsString(Field->AsString()); }
void TzoBlobAccessor::AssignParam(TParam* Param) { SetAsString(Param->AsString()); }
void TzoBlobAccessor::AssignToField(TField* Field) { Field->SetAsString(GetAsString()); }
void TzoBlobAccessor::AssignToParam(TParam* Param) { Param->SetAsString(GetAsString()); }

// Always without regard to case.
Integer TzoBlobAccessor::Compare(TzoValueAccessor* Other, bool) {
  return AnsiCompareText(GetAsString(), Other->GetAsString());
}

// ---- TzoVariantAccessor ------------------------------------------------------------------
// Reads convert the held variant with the variant rules (which raise for what does not
// convert); typed writes build a variant of their kind.

namespace {
// Returns a reference to avoid copying the variant on each read. Null is a static object so that
// the reference stays valid after the return when there is no holder. A reference into the holder
// shows later writes, so copy it if the old value is needed.
const Variant& HeldVariant(const TzoUniValue* V) {
  static const Variant null = Null();
  return V->VariantHolder() ? V->VariantHolder()->Value() : null;
}
}  // namespace

// The typed reads test IsNull first and give the fixed NULL results; the variant's own conversion,
// which may raise, runs for real values only.
TBcd TzoVariantAccessor::GetAsBCD() { return IsNull() ? NullBcd : VarToBcd(HeldVariant(Value())); }
bool TzoVariantAccessor::GetAsBoolean() { return !IsNull() && HeldVariant(Value()).AsBoolean(); }
// A held byte array is copied, a held text gives its bytes; nothing else is a byte array.
Variant TzoVariantAccessor::GetAsByteArray() {
  if (IsNull()) return Null();
  const Variant& v = HeldVariant(Value());
  // The array type is compared exactly, so arrays of other elements fall through to the error at
  // the end. A text is returned byte by byte without a terminator: "AB" gives 65, 66.
  if (v.VType() == (varArray | varByte)) return v;
  if (VarIsStr(v)) {
    const String s = VarToStr(v);
    return BytesToByteArray(reinterpret_cast<const Byte*>(s.data()), Length(s));
  }
  AccessError("ByteArray");
}
TDateTime TzoVariantAccessor::GetAsDateTime() {
  return IsNull() ? TDateTime() : HeldVariant(Value()).AsDateTime();
}
Double TzoVariantAccessor::GetAsFloat() { return IsNull() ? 0 : HeldVariant(Value()).AsDouble(); }
Integer TzoVariantAccessor::GetAsInteger() {
  return IsNull() ? 0 : HeldVariant(Value()).AsInteger();
}
Int64 TzoVariantAccessor::GetAsLargeInt() { return IsNull() ? 0 : HeldVariant(Value()).AsInt64(); }
TSQLTimeStamp TzoVariantAccessor::GetAsSQLTimeStamp() {
  return IsNull() ? NullSQLTimeStamp : VarToSQLTimeStamp(HeldVariant(Value()));
}
String TzoVariantAccessor::GetAsString() { return IsNull() ? String() : VarToStr(HeldVariant(Value())); }
Variant TzoVariantAccessor::GetAsVariant() { return IsNull() ? Null() : HeldVariant(Value()); }

// The first write into a NULL value makes the holder; the buffer gets its placeholder.
void TzoVariantAccessor::SetAsVariant(const Variant& V) {
  // Null clears through WriteRaw, which releases the buffer and notifies, so the steps below must
  // not run for it.
  if (VarIsNull(V)) {
    ClearData();
    return;
  }
  TzoUniValue* owner = Value();
  // Later writes find the holder and just replace its variant. The 4 bytes carry no data: they
  // give the buffer a size, and size 0 would mean NULL.
  if (!owner->FVariantHolder) {
    owner->SetDataSize(4);
    owner->FVariantHolder = New<TzoVariantHolder>();
  }
  owner->FVariantHolder->SetValue(V);
  // This path does not end in WriteRaw, so it has to send the notification itself, once the new
  // variant is in place.
  owner->NotifyChanged();
}
// The typed writes wrap their value and leave holder, placeholder and notification to
// SetAsVariant, so the held kind is that of the last write and not a fixed one.
void TzoVariantAccessor::SetAsBCD(const TBcd& V) { SetAsVariant(VarFMTBcdCreate(V)); }
void TzoVariantAccessor::SetAsBoolean(bool V) { SetAsVariant(Variant(V)); }
void TzoVariantAccessor::SetAsDateTime(TDateTime V) { SetAsVariant(Variant(V)); }
void TzoVariantAccessor::SetAsFloat(Double V) { SetAsVariant(Variant(V)); }
void TzoVariantAccessor::SetAsInteger(Integer V) { SetAsVariant(Variant(static_cast<int>(V))); }
void TzoVariantAccessor::SetAsSQLTimeStamp(const TSQLTimeStamp& V) {
  SetAsVariant(VarSQLTimeStampCreate(V));
}
// The empty text is an empty text variant, not NULL.
void TzoVariantAccessor::SetAsString(const String& V) { SetAsVariant(Variant(V)); }

// Copies move the variant as it is, so its kind comes along: a date stays a date. If the source
// gives Null, SetAsVariant clears this value, so NULL is carried over too.
void TzoVariantAccessor::AssignValue(TzoUniValue* Source) { SetAsVariant(Source->AsVariant()); }
void TzoVariantAccessor::AssignField(TField* Field) { SetAsVariant(Field->AsVariant()); }
void TzoVariantAccessor::AssignParam(TParam* Param) { SetAsVariant(Param->AsVariant()); }
void TzoVariantAccessor::AssignToField(TField* Field) { Field->SetAsVariant(GetAsVariant()); }
// A parameter takes a variant through SetValue, where a field has SetAsVariant; the binary
// accessor makes the same distinction.
void TzoVariantAccessor::AssignToParam(TParam* Param) { Param->SetValue(GetAsVariant()); }
