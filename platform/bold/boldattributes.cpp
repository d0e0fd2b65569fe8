/*
 * Holds the value logic of the attribute classes. A value arrives as a Variant (checked by
 * Accept), as user text (ParseText) or as locale-independent invariant text (ParseInvariant,
 * StoreInvariant). The first two routes meet in SetValue, which stores the value and raises
 * beValueChanged on a real change; the invariant route and InitializeValue raise no event here,
 * which suits loading. FIsNull is kept beside the stored value, so code that stores directly must
 * set the flag itself. The makers at the end turn a class reference into a C++ type, build the
 * attribute, and then call InitializeValue before handing it out.
 */
#include "platform/bold/boldattributes.h"

#include <charconv>
#include <cmath>

#include "platform/bold/boldtypeinfo.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"

namespace {

bool IsDigit(Char C) { return C >= '0' && C <= '9'; }
bool IsSign(Char C) { return C == '+' || C == '-'; }

// Booleans count as ordinal and numeric Variants, so both helpers exclude them by name; otherwise
// True could be stored in a number attribute.
bool IsIntegerKind(const Variant& V) { return VarIsOrdinal(V) && V.VType() != varBoolean; }
bool IsNumberKind(const Variant& V) { return VarIsNumeric(V) && V.VType() != varBoolean; }

// A whole number within Integer's range.
bool WholeInteger(const Variant& V, Integer& Out) {
  if (IsIntegerKind(V)) {
    // Widened to Int64 first, so the range is tested before the narrowing cast can cut off bits.
    Int64 v = V.AsInt64();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    Out = static_cast<Integer>(v);
    return true;
  }
  if (V.VType() == varCurrency) {
    // Raw is the amount times 10000: 12.00 is 120000 and gives 12, while 12.50 is 125000, leaves a
    // remainder of 5000 and is refused.
    Int64 raw = V.AsCurrency().Raw();
    if (raw % 10000 != 0) return false;
    Int64 v = raw / 10000;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    Out = static_cast<Integer>(v);
    return true;
  }
  if (VarIsFloat(V)) {
    double d = V.AsDouble();
    // The range must be tested before the cast, because converting an out-of-range double to an
    // integer is undefined. 3.0 passes, 3.5 is refused rather than rounded.
    if (!std::isfinite(d) || d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX) return false;
    Out = static_cast<Integer>(d);
    return true;
  }
  // Strings end up here, so "5" is not taken as a number on the Variant route; text has to go
  // through ParseText.
  return false;
}

// Fills with zeros on the left, 7 at width 3 giving "007", and never shortens a longer number. The
// zeros would land before a minus sign, but the callers pass unsigned Word parts.
String Pad(Integer V, int Width) {
  String s = IntToStr(V);
  while (static_cast<int>(s.size()) < Width) s = "0" + s;
  return s;
}

// "yyyy-mm-dd", "hh:nn:ss.zzz" and both joined by 'T'.
String InvariantDate(TDateTime D) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}
String InvariantTime(TDateTime D) {
  // The parts have fixed widths because ParseInvariantTime finds them by position: "09:05:00.007"
  // is exactly 12 characters.
  Word h, n, s, ms;
  DecodeTime(D, h, n, s, ms);
  return Pad(h, 2) + ":" + Pad(n, 2) + ":" + Pad(s, 2) + "." + Pad(ms, 3);
}

// Reads exactly Len digits at Pos; a sign, a blank or too short a text fails and leaves Out
// unchanged. The callers ask for at most four digits, so the result (up to 9999) fits a Word.
bool ParseFixed(std::string_view S, size_t Pos, size_t Len, Word& Out) {
  if (Pos + Len > S.size()) return false;
  Integer v = 0;
  for (size_t i = Pos; i < Pos + Len; ++i) {
    if (S[i] < '0' || S[i] > '9') return false;
    v = v * 10 + (S[i] - '0');
  }
  Out = static_cast<Word>(v);
  return true;
}
bool ParseInvariantDate(std::string_view S, TDateTime& D) {
  Word y, m, d;
  // The length is tested first, so the fixed positions that follow are inside the text. Impossible
  // days such as 2023-02-30 have the right form and are left for TryEncodeDate to refuse.
  if (S.size() != 10 || S[4] != '-' || S[7] != '-' || !ParseFixed(S, 0, 4, y) ||
      !ParseFixed(S, 5, 2, m) || !ParseFixed(S, 8, 2, d))
    return false;
  return TryEncodeDate(y, m, d, D);
}
bool ParseInvariantTime(std::string_view S, TDateTime& T) {
  Word h, n, s, ms;
  if (S.size() != 12 || S[2] != ':' || S[5] != ':' || S[8] != '.' || !ParseFixed(S, 0, 2, h) ||
      !ParseFixed(S, 3, 2, n) || !ParseFixed(S, 6, 2, s) || !ParseFixed(S, 9, 3, ms))
    return false;
  return TryEncodeTime(h, n, s, ms, T);
}

// A date and a time of day as one value: before the epoch the fraction counts backwards.
TDateTime Combine(TDateTime D, TDateTime T) {
  // Example: day -1 at 06:00 has d = -1 and t = 0.25 and must become -1.25. Adding would give
  // -0.75, which reads as day 0 at 18:00.
  double d = D, t = T;
  return TDateTime(d < 0 ? d - t : d + t);
}

// A string stream that works on its own text and hands it to the blob attribute at the end. It
// keeps a plain pointer to the attribute, so the attribute must outlive the stream.
class TBoldBlobStream : public TStringStream {
 public:
  // bmWrite starts from empty contents, the other modes from the current bytes. Writing is refused
  // in bmRead alone.
  TBoldBlobStream(TBABlob* AOwner, TBoldBlobStreamMode AMode)
      : TStringStream(AMode == bmWrite ? String() : AOwner->AsBlob()), FOwner(AOwner),
        FWrite(AMode != bmRead) {}
  Integer Write(const void* Buffer, Integer Count) override {
    if (!FWrite) throw EStreamError("The blob stream of %s is read-only", {FOwner->DisplayName()});
    FDirty = true;
    return TStringStream::Write(Buffer, Count);
  }
  void BeforeDestruction() override {
    // The bytes written reach the attribute once, when the stream is freed.
    if (FWrite && FDirty) FOwner->SetAsBlob(DataString());
    TStringStream::BeforeDestruction();
  }

 private:
  TBABlob* FOwner;
  bool FWrite;
  // Set by Write. A stream that was opened for writing but never written to leaves the attribute's
  // value as it was and causes no change.
  bool FDirty = false;
};

}  // namespace

// ---- TBoldAttribute -----------------------------------------------------------------------

TClass TBoldAttribute::StaticClass() {
  // The class reference is a local static, built on the first call, and asking for the parent's
  // reference builds the parent first. The result therefore does not depend on the order in which
  // source files are initialized. The same pattern serves the other classes below, and WithClass
  // relies on comparing these references by identity.
  static TClass C =
      TClassBuilder<TBoldAttribute>("TBoldAttribute", TBoldMember::StaticClass()).Build();
  return C;
}

bool TBoldAttribute::IsNull() const {
  CheckAlive();
  return FIsNull;
}

bool TBoldAttribute::AllowNull() const {
  // An attribute without member information, such as a temporary one, may be NULL.
  return BoldMemberRTInfo() ? BoldMemberRTInfo()->AllowNull : true;
}

Integer TBoldAttribute::Length() const {
  // Zero means no limit; the string class tests for Length() > 0 before comparing.
  return BoldMemberRTInfo() ? BoldMemberRTInfo()->Length : 0;
}

bool TBoldAttribute::CanSetToNull() const { return CanModify() && AllowNull(); }

// Refuses before it looks at the current state, so the call fails on a non-nullable attribute even
// when nothing would change. An attribute that is already NULL raises no event. Flag and value are
// both updated before Changed, so subscribers see the finished state.
void TBoldAttribute::SetToNull() {
  CheckModify();
  if (!AllowNull()) throw EBold("%s does not allow NULL", {DisplayName()});
  if (FIsNull) return;
  FIsNull = true;
  ClearValue();
  Changed(beValueChanged);
}

Variant TBoldAttribute::AsVariant() const {
  if (IsNull()) return Null();
  return ValueVariant();
}

void TBoldAttribute::RaiseRefused(const Variant& Value) const {
  throw EBold("%s does not accept a %s value", {DisplayName(), VarTypeAsText(Value.VType())});
}

void TBoldAttribute::RaiseInvalidText(const String& Text) const {
  throw EBold("'%s' is not a valid value for %s", {Text, DisplayName()});
}

// A Null and an Empty Variant both mean NULL. Otherwise Accept converts the value to the
// attribute's own kind or refuses it; an override may also throw a more precise error itself, as
// the string class does.
void TBoldAttribute::SetAsVariant(const Variant& Value) {
  CheckModify();
  if (Value.IsNull() || Value.IsEmpty()) {
    SetToNull();
    return;
  }
  Variant v;
  if (!Accept(Value, v)) RaiseRefused(Value);
  SetValue(v);
}

// Compares the old value with the one read back after storing, not with V, because storing may
// alter it. A date holding 45000 that is given 45000.75 keeps 45000, so no event is raised. Coming
// from NULL counts as a change whatever the value is. FIsNull is cleared before Changed so that
// subscribers can read the new value.
void TBoldAttribute::SetValue(const Variant& V) {
  bool wasNull = FIsNull;
  Variant old = wasNull ? Variant() : ValueVariant();
  StoreValue(V);
  FIsNull = false;
  if (wasNull || VarCompareValue(old, ValueVariant()) != vrEqual) Changed(beValueChanged);
}

String TBoldAttribute::GetStringRepresentation(TBoldRepresentation) const {
  if (IsNull()) return String();
  return ValueText();
}

void TBoldAttribute::SetStringRepresentation(TBoldRepresentation, const String& Value) {
  CheckModify();
  // Where BlankIsNull holds, blank text means NULL and never reaches ParseText; SetToNull then
  // throws if the attribute does not allow NULL.
  if (BlankIsNull() && Trim(Value).empty()) {
    SetToNull();
    return;
  }
  Variant v;
  if (!ParseText(Value, v)) RaiseInvalidText(Value);
  SetValue(v);
}

// Follows the same steps as SetStringRepresentation without storing or throwing, so the two have
// to be changed together. Blank text that stands for NULL is valid exactly when NULL is allowed.
bool TBoldAttribute::ValidateString(const String& Value, TBoldRepresentation) const {
  if (!CanModify()) return false;
  if (BlankIsNull() && Trim(Value).empty()) return AllowNull();
  Variant v;
  return ParseText(Value, v);
}

void TBoldAttribute::Assign(TBoldElement* Source) {
  // The cast also yields null for a nil source, which is why the message below handles that case.
  auto* a = dynamic_cast<TBoldAttribute*>(Source);
  if (!a) throw EBold("%s cannot be assigned %s",
                      {DisplayName(), Source ? Source->DisplayName() : String("nil")});
  // Going through a Variant lets different classes be assigned where Accept agrees: an integer
  // attribute can be assigned to a float one, but a string attribute cannot be assigned to an
  // integer one. NULL is carried over as NULL.
  SetAsVariant(a->AsVariant());
}

bool TBoldAttribute::SameValue(const TBoldAttribute* Other) const {
  return VarCompareValue(ValueVariant(), Other->ValueVariant()) == vrEqual;
}

// The classes must match exactly before SameValue runs, since its overrides cast Other without
// checking. Two NULLs are equal; a NULL and a value are not, even if the stored values happen to
// agree.
bool TBoldAttribute::IsEqual(const TBoldElement* Other) const {
  if (Other == this) return true;
  auto* a = dynamic_cast<const TBoldAttribute*>(Other);
  if (!a || a->ClassType() != ClassType()) return false;
  if (IsNull() || a->IsNull()) return IsNull() && a->IsNull();
  return SameValue(a);
}

void TBoldAttribute::DefaultSubscribe(TBoldSubscriber* Subscriber,
                                      TBoldRequestedEvent RequestedEvent) {
  AddSmallSubscription(Subscriber, {beValueChanged}, RequestedEvent);
}

String TBoldAttribute::AsInvariant() const {
  if (IsNull()) return String();
  return ValueInvariant();
}

// The general path, by way of a Variant. Classes that override it write FValue directly to save
// that step, and must accept the same texts as their ParseInvariant. It does not touch FIsNull,
// and a failed parse leaves the value alone.
bool TBoldAttribute::StoreInvariant(std::string_view S) {
  Variant v;
  if (!ParseInvariant(String(S), v)) return false;
  StoreValue(v);
  return true;
}

// Makes no modification check and sends no event, unlike SetAsVariant. NULL has no text form here:
// it is set through SetNullFromInvariant.
void TBoldAttribute::SetAsInvariant(std::string_view Value) {
  if (!StoreInvariant(Value)) {
    // The type may be absent, in which case the message falls back on the class name.
    const TBoldElementTypeInfo* t = BoldType();
    throw EBold("'%s' is not a valid %s value",
                {String(Value), t ? t->ExpressionName() : ClassName()});
  }
  FIsNull = false;
}

void TBoldAttribute::SetNullFromInvariant() {
  if (!AllowNull()) throw EBold("%s does not allow NULL", {DisplayName()});
  FIsNull = true;
  ClearValue();
}

// Clears first, so a defined value is present even when the attribute starts NULL. It must run
// after construction is complete, as it relies on the member information and on the class's own
// ClearValue and StoreInvariant.
void TBoldAttribute::InitializeValue() {
  const TBoldMemberRTInfo* rt = BoldMemberRTInfo();
  ClearValue();
  if (rt && rt->HasInitialValue) {
    FIsNull = rt->InitialIsNull;
    // Checked when the type information was made.
    if (!FIsNull) StoreInvariant(rt->InitialValue);
  } else {
    // Without an initial value a nullable attribute starts NULL, another one empty.
    FIsNull = AllowNull();
  }
}

// ---- TBAString ----------------------------------------------------------------------------

TClass TBAString::StaticClass() {
  static TClass C = TClassBuilder<TBAString>("TBAString", TBoldAttribute::StaticClass()).Build();
  return C;
}

const String& TBAString::AsStringValue() const {
  CheckAlive();
  return FValue;
}

bool TBAString::ParseText(const String& S, Variant& V) const {
  // The limit is measured with CharLength, not with size(), so it counts characters rather than
  // storage units.
  if (Length() > 0 && CharLength(S) > Length()) return false;
  V = Variant(S);
  return true;
}

bool TBAString::StoreInvariant(std::string_view S) {
  // Built whole rather than assigned: the load of a large file stores a million of them.
  String v(S.data(), S.size());
  Integer max = Length();
  if (max > 0 && CharLength(v) > max) return false;
  // Swapped in after the length check, so a text that is too long leaves the old value in place.
  FValue.swap(v);
  return true;
}

// Numbers are not turned into text. Excess length throws here instead of returning false, so the
// user is told the limit rather than that the type is wrong.
bool TBAString::Accept(const Variant& In, Variant& Out) const {
  if (!VarIsStr(In)) return false;
  String s = In.AsString();
  if (Length() > 0 && CharLength(s) > Length())
    throw EBold("%s takes at most %d characters", {DisplayName(), Length()});
  Out = Variant(s);
  return true;
}

// ---- numbers ------------------------------------------------------------------------------

TClass TBANumeric::StaticClass() {
  static TClass C = TClassBuilder<TBANumeric>("TBANumeric", TBoldAttribute::StaticClass()).Build();
  return C;
}

// Judges one character without knowing its position, so it is a filter for typing and no more:
// "1-2" passes character by character and is refused by ParseText.
bool TBANumeric::ValidateCharacter(Char C, TBoldRepresentation) const {
  return IsDigit(C) || IsSign(C) || C == FormatSettings.DecimalSeparator;
}

TClass TBAInteger::StaticClass() {
  static TClass C = TClassBuilder<TBAInteger>("TBAInteger", TBANumeric::StaticClass()).Build();
  return C;
}

Integer TBAInteger::AsInteger() const {
  CheckAlive();
  return FValue;
}

String TBAInteger::ValueText() const { return IntToStr(FValue); }

bool TBAInteger::ParseText(const String& S, Variant& V) const {
  Integer v;
  if (!TryStrToInt(Trim(S), v)) return false;
  V = Variant(v);
  return true;
}

bool TBAInteger::ParseInvariant(const String& S, Variant& V) const {
  Integer v = 0;
  const char* end = S.data() + S.size();
  // from_chars ignores the locale and takes neither leading blanks nor '+'. Overflow is reported
  // in ec, and comparing ptr with the end refuses trailing characters, as in "12x".
  auto r = std::from_chars(S.data(), end, v);
  if (S.empty() || r.ec != std::errc() || r.ptr != end) return false;
  V = Variant(v);
  return true;
}

// Takes the same texts as ParseInvariant but writes the field directly, without making a String or
// a Variant.
bool TBAInteger::StoreInvariant(std::string_view S) {
  Integer v = 0;
  const char* end = S.data() + S.size();
  auto r = std::from_chars(S.data(), end, v);
  if (S.empty() || r.ec != std::errc() || r.ptr != end) return false;
  FValue = v;
  return true;
}

bool TBAInteger::Accept(const Variant& In, Variant& Out) const {
  Integer v;
  if (!WholeInteger(In, v)) return false;
  Out = Variant(v);
  return true;
}

TClass TBAFloat::StaticClass() {
  static TClass C = TClassBuilder<TBAFloat>("TBAFloat", TBANumeric::StaticClass()).Build();
  return C;
}

Double TBAFloat::AsDouble() const {
  CheckAlive();
  return FValue;
}

bool TBAFloat::ValidateCharacter(Char C, TBoldRepresentation Representation) const {
  // The exponent letter is needed for input such as 1.5e10.
  return TBANumeric::ValidateCharacter(C, Representation) || C == 'e' || C == 'E';
}

String TBAFloat::ValueText() const { return FloatToStr(FValue); }

String TBAFloat::ValueInvariant() const {
  if (std::isnan(FValue)) return "NAN";
  if (std::isinf(FValue)) return FValue > 0 ? "INF" : "-INF";
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 0.1 gives "0.1" and nothing is lost on a reload. It adds no terminating zero, hence the string
  // is built up to r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, FValue);
  return String(buf, r.ptr);
}

bool TBAFloat::ParseText(const String& S, Variant& V) const {
  Extended e;
  if (!TryStrToFloat(Trim(S), e)) return false;
  // Tested after narrowing to double: a number such as 1e400 can be finite as Extended and still
  // become infinite in the cast.
  if (!std::isfinite(static_cast<double>(e))) return false;
  V = Variant(static_cast<double>(e));
  return true;
}

bool TBAFloat::ParseInvariant(const String& S, Variant& V) const {
  // These three names are matched exactly. from_chars also knows spellings such as "inf" and
  // "nan", and the isfinite test below refuses them.
  if (S == "NAN") V = Variant(std::nan(""));
  else if (S == "INF") V = Variant(HUGE_VAL);
  else if (S == "-INF") V = Variant(-HUGE_VAL);
  else {
    double d = 0;
    const char* end = S.data() + S.size();
    auto r = std::from_chars(S.data(), end, d);
    if (S.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) return false;
    V = Variant(d);
  }
  return true;
}

bool TBAFloat::StoreInvariant(std::string_view S) {
  double d = 0;
  const char* end = S.data() + S.size();
  auto r = std::from_chars(S.data(), end, d);
  // Ordinary numbers are done after one from_chars call. Whatever fails or is not finite goes to
  // ParseInvariant, which settles whether it is one of the named values or an error.
  if (S.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) {
    Variant v;
    if (!ParseInvariant(String(S), v)) return false;
    d = v.AsDouble();
  }
  FValue = d;
  return true;
}

bool TBAFloat::Accept(const Variant& In, Variant& Out) const {
  if (!IsNumberKind(In)) return false;
  Out = Variant(In.AsDouble());
  return true;
}

bool TBAFloat::SameValue(const TBoldAttribute* Other) const {
  // Bit-equal values are the same (NaN included), so a reload compares equal.
  double a = FValue, b = static_cast<const TBAFloat*>(Other)->FValue;
  // NaN never compares equal to itself, so it needs its own test. 0.0 and -0.0 count as the same.
  return a == b || (std::isnan(a) && std::isnan(b));
}

TClass TBACurrency::StaticClass() {
  static TClass C = TClassBuilder<TBACurrency>("TBACurrency", TBANumeric::StaticClass()).Build();
  return C;
}

Currency TBACurrency::AsCurrency() const {
  CheckAlive();
  return FValue;
}

String TBACurrency::ValueText() const { return CurrToStr(FValue); }

// Writes four decimals at all times, because ParseInvariant insists on them. Raw -5000 gives
// magnitude 5000, whole part 0 and fraction "5000", so "-0.5000"; the sign is written separately
// because a whole part of 0 could not carry it.
String TBACurrency::ValueInvariant() const {
  Int64 raw = FValue.Raw();
  bool neg = raw < 0;
  // INT64_MIN has no positive counterpart: work on the unsigned magnitude.
  uint64_t mag = neg ? uint64_t(0) - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  String frac = std::to_string(mag % 10000);
  while (frac.size() < 4) frac = "0" + frac;
  return (neg ? "-" : "") + std::to_string(mag / 10000) + "." + frac;
}

bool TBACurrency::ParseText(const String& S, Variant& V) const {
  Currency c;
  if (!TryStrToCurr(Trim(S), c)) return false;
  V = Variant(c);
  return true;
}

bool TBACurrency::ParseInvariant(const String& S, Variant& V) const {
  size_t i = 0;
  bool neg = false;
  if (i < S.size() && S[i] == '-') {
    neg = true;
    ++i;
  }
  uint64_t whole = 0, frac = 0;
  size_t digits = 0;
  for (; i < S.size() && S[i] != '.'; ++i, ++digits) {
    if (S[i] < '0' || S[i] > '9' || whole > 922337203685477ull) return false;
    whole = whole * 10 + (S[i] - '0');
  }
  // Needs at least one digit before the point, and exactly five characters from the point on:
  // "12.5000" is read, "12.5" and "12" are not.
  if (!digits || i >= S.size() || S.size() - i != 5) return false;
  for (++i; i < S.size(); ++i) {
    if (S[i] < '0' || S[i] > '9') return false;
    frac = frac * 10 + (S[i] - '0');
  }
  uint64_t mag = whole * 10000 + frac;
  if (mag > (neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX))) return false;
  // Negated as unsigned, since the magnitude of the lowest Int64 has no positive Int64 to negate.
  Int64 raw = neg ? static_cast<Int64>(uint64_t(0) - mag) : static_cast<Int64>(mag);
  V = Variant(Currency::FromRaw(raw));
  return true;
}

bool TBACurrency::Accept(const Variant& In, Variant& Out) const {
  if (!IsNumberKind(In)) return false;
  if (In.VType() == varCurrency) {
    Out = In;
    return true;
  }
  Currency c;
  // Whole numbers are scaled in integer arithmetic, so they take no rounding from a float: 7
  // becomes raw 70000. The bounds are tested before the multiplication, which could otherwise
  // overflow.
  if (IsIntegerKind(In)) {
    Int64 v = In.AsInt64();
    if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) return false;
    c = Currency::FromRaw(v * 10000);
  } else if (!TryFloatToCurr(In.AsExtended(), c)) {
    return false;
  }
  Out = Variant(c);
  return true;
}

// ---- moments ------------------------------------------------------------------------------

TClass TBAMoment::StaticClass() {
  static TClass C = TClassBuilder<TBAMoment>("TBAMoment", TBoldAttribute::StaticClass()).Build();
  return C;
}
TClass TBADate::StaticClass() {
  static TClass C = TClassBuilder<TBADate>("TBADate", TBAMoment::StaticClass()).Build();
  return C;
}
TClass TBATime::StaticClass() {
  static TClass C = TClassBuilder<TBATime>("TBATime", TBAMoment::StaticClass()).Build();
  return C;
}
TClass TBADateTime::StaticClass() {
  static TClass C = TClassBuilder<TBADateTime>("TBADateTime", TBAMoment::StaticClass()).Build();
  return C;
}

TDateTime TBAMoment::AsDateTime() const {
  CheckAlive();
  return FValue;
}

// Allows digits, the separators of the parts this class keeps, and the letters of the AM and PM
// texts in either case. A blank is allowed only for a combined date and time.
bool TBAMoment::ValidateCharacter(Char C, TBoldRepresentation) const {
  if (IsDigit(C)) return true;
  if (KeepsDate() && C == FormatSettings.DateSeparator) return true;
  if (KeepsTime()) {
    if (C == FormatSettings.TimeSeparator) return true;
    for (const String& s : {FormatSettings.TimeAMString, FormatSettings.TimePMString})
      for (Integer i = 0; i < static_cast<Integer>(s.size());) {
        // NextChar moves i on by one whole character, which is why the loop header has no step.
        Char ch = NextChar(s, i);
        if (CharUpper(ch) == CharUpper(C)) return true;
      }
  }
  return KeepsDate() && KeepsTime() && C == ' ';
}

String TBAMoment::ValueText() const {
  if (KeepsDate() && KeepsTime()) return DateTimeToStr(FValue);
  return KeepsDate() ? DateToStr(FValue) : TimeToStr(FValue);
}

String TBAMoment::ValueInvariant() const {
  if (KeepsDate() && KeepsTime()) return InvariantDate(FValue) + "T" + InvariantTime(FValue);
  return KeepsDate() ? InvariantDate(FValue) : InvariantTime(FValue);
}

bool TBAMoment::ParseText(const String& S, Variant& V) const {
  TDateTime d;
  String t = Trim(S);
  bool ok = KeepsDate() && KeepsTime() ? TryStrToDateTime(t, d)
            : KeepsDate()              ? TryStrToDate(t, d)
                                       : TryStrToTime(t, d);
  if (!ok) return false;
  V = Variant(d);
  return true;
}

// The form must match what the class keeps: 10 characters for a date, 12 for a time, and 23 for
// both (10, the 'T', then 12). A date attribute therefore refuses a full date and time. Value is
// written on success only.
bool TBAMoment::ParseMoment(std::string_view S, TDateTime& Value) const {
  TDateTime d{0.0}, t{0.0};
  if (KeepsDate() && KeepsTime()) {
    if (S.size() != 23 || S[10] != 'T' || !ParseInvariantDate(S.substr(0, 10), d) ||
        !ParseInvariantTime(S.substr(11), t))
      return false;
    Value = Combine(d, t);
  } else if (KeepsDate()) {
    if (!ParseInvariantDate(S, d)) return false;
    Value = d;
  } else {
    if (!ParseInvariantTime(S, t)) return false;
    Value = t;
  }
  return true;
}

bool TBAMoment::ParseInvariant(const String& S, Variant& V) const {
  TDateTime d{0.0};
  if (!ParseMoment(S, d)) return false;
  V = Variant(d);
  return true;
}

bool TBAMoment::StoreInvariant(std::string_view S) {
  TDateTime d{0.0};
  if (!ParseMoment(S, d)) return false;
  // Kept is applied here because this path bypasses StoreValue.
  FValue = Kept(d);
  return true;
}

TDateTime TBAMoment::Kept(TDateTime Value) const {
  // A date keeps the whole days of what it is given, a time the time of day.
  double d = Value;
  // 45000.75 is kept as 45000 by a date and as 0.75 by a time. For -1.25 the date is -1 and the
  // time 0.25; the absolute value is needed because the fraction of a negative moment counts
  // backwards. A class that keeps both parts changes nothing.
  if (!KeepsTime()) d = std::trunc(d);
  if (!KeepsDate()) d = std::fabs(d - std::trunc(d));
  return TDateTime(d);
}

void TBAMoment::StoreValue(const Variant& V) { FValue = Kept(V.AsDateTime()); }

// Plain numbers are taken as day counts; strings and Booleans are refused. Cutting down to the
// part the class keeps is left to StoreValue.
bool TBAMoment::Accept(const Variant& In, Variant& Out) const {
  double d;
  if (In.VType() == varDate || In.VType() == varSQLTimeStamp) d = In.AsDateTime();
  else if (IsNumberKind(In)) d = In.AsDouble();
  else return false;
  // The upper bound is the start of the day after the last one, so any time on the last day is
  // still accepted.
  if (!std::isfinite(d) || d < MinDateTime || d >= std::trunc(double(MaxDateTime)) + 1) return false;
  Out = Variant(TDateTime(d));
  return true;
}

bool TBAMoment::SameValue(const TBoldAttribute* Other) const {
  return double(FValue) == double(static_cast<const TBAMoment*>(Other)->FValue);
}

// ---- Booleans and constraints -------------------------------------------------------------

TClass TBABoolean::StaticClass() {
  static TClass C = TClassBuilder<TBABoolean>("TBABoolean", TBoldAttribute::StaticClass()).Build();
  return C;
}

bool TBABoolean::AsBoolean() const {
  CheckAlive();
  return FValue;
}

// User text is matched without regard to case, whereas the invariant form below is exactly "true"
// or "false". The displayed "True" is therefore not valid invariant text.
bool TBABoolean::ParseText(const String& S, Variant& V) const {
  String t = Trim(S);
  if (SameText(t, "True")) V = Variant(true);
  else if (SameText(t, "False")) V = Variant(false);
  else return false;
  return true;
}

bool TBABoolean::ParseInvariant(const String& S, Variant& V) const {
  if (S == "true") V = Variant(true);
  else if (S == "false") V = Variant(false);
  else return false;
  return true;
}

bool TBABoolean::StoreInvariant(std::string_view S) {
  if (S == "true") FValue = true;
  else if (S == "false") FValue = false;
  else return false;
  return true;
}

bool TBABoolean::Accept(const Variant& In, Variant& Out) const {
  // No number stands for a Boolean here: 1 is refused, not read as True.
  if (In.VType() != varBoolean) return false;
  Out = In;
  return true;
}

TClass TBAConstraint::StaticClass() {
  static TClass C = TClassBuilder<TBAConstraint>("TBAConstraint", TBABoolean::StaticClass()).Build();
  return C;
}

TBAConstraint::TBAConstraint(TBoldObject* AObject, const TBoldModelConstraint* AConstraint,
                             const TBoldElementTypeInfo* AType)
    : TBABoolean(AType), FObject(AObject), FConstraint(AConstraint) {
  // Marked as not mutable, since with an object and a constraint the value is computed and not
  // stored.
  SetMutable(false);
}

const String& TBAConstraint::ConstraintName() const {
  // Gives the returned reference something lasting to refer to when there is no constraint.
  static const String none;
  return FConstraint ? FConstraint->Name : none;
}

// Returns whether there is a value at all; false means NULL. Without an object or a constraint the
// stored value is used. Otherwise the expression is evaluated again on each call and nothing is
// cached, so frequent readers pay for it each time. A result that is not Boolean counts as NULL.
bool TBAConstraint::Evaluate(bool& Value) const {
  if (!FConstraint || !FObject) {
    Value = FValue;
    return !FIsNull;
  }
  Variant v = EvaluateBoldExpression(FObject, FConstraint->OCL);
  if (v.VType() != varBoolean) return false;
  Value = v.AsBoolean();
  return true;
}

// NULL reads as false here; call IsNull to tell a failed constraint from one without a value.
bool TBAConstraint::AsBoolean() const {
  bool v = false;
  return Evaluate(v) && v;
}

bool TBAConstraint::IsNull() const {
  bool v;
  return !Evaluate(v);
}

Variant TBAConstraint::AsVariant() const {
  bool v;
  return Evaluate(v) ? Variant(v) : Null();
}

String TBAConstraint::GetStringRepresentation(TBoldRepresentation) const {
  bool v;
  if (!Evaluate(v)) return String();
  return v ? "True" : "False";
}

// ---- blobs --------------------------------------------------------------------------------

TClass TBABlob::StaticClass() {
  static TClass C = TClassBuilder<TBABlob>("TBABlob", TBoldAttribute::StaticClass()).Build();
  return C;
}
TClass TBABlobImageBMP::StaticClass() {
  static TClass C = TClassBuilder<TBABlobImageBMP>("TBABlobImageBMP", TBABlob::StaticClass()).Build();
  return C;
}
TClass TBABlobImageJPEG::StaticClass() {
  static TClass C =
      TClassBuilder<TBABlobImageJPEG>("TBABlobImageJPEG", TBABlob::StaticClass()).Build();
  return C;
}

const String& TBABlob::AsBlob() const {
  CheckAlive();
  return FValue;
}

// Reading needs a live attribute, the other modes a modifiable one, and that is checked on
// opening. The caller has to free the stream, for until then the written bytes are not in the
// attribute.
TStream* TBABlob::CreateBlobStream(TBoldBlobStreamMode Mode) {
  if (Mode == bmRead) CheckAlive();
  else CheckModify();
  return New<TBoldBlobStream>(this, Mode);
}

bool TBABlob::ParseText(const String& S, Variant& V) const {
  V = Variant(S);
  return true;
}

bool TBABlob::Accept(const Variant& In, Variant& Out) const {
  if (!VarIsStr(In)) return false;
  Out = Variant(In.AsString());
  return true;
}

// ---- value sets ---------------------------------------------------------------------------

TClass TBAValueSet::StaticClass() {
  static TClass C = TClassBuilder<TBAValueSet>("TBAValueSet", TBoldAttribute::StaticClass()).Build();
  return C;
}

TBAValueSet::TBAValueSet(const TBoldElementTypeInfo* AType, std::vector<String> AValues)
    : TBoldAttribute(AType), FOwnValues(std::move(AValues)) {}

const std::vector<String>& TBAValueSet::Values() const {
  // Member information takes precedence; the attribute's own list serves when it has none.
  return BoldMemberRTInfo() ? BoldMemberRTInfo()->Values : FOwnValues;
}

Integer TBAValueSet::AsInteger() const {
  CheckAlive();
  return FValue;
}

String TBAValueSet::ValueText() const {
  const auto& v = Values();
  // An index outside the list is shown as its number instead of failing.
  return FValue >= 0 && FValue < static_cast<Integer>(v.size()) ? v[FValue] : IntToStr(FValue);
}

// The value is the position in the list: with "Red" and "Green", the text " green " gives 1. If
// two names differ only in case, the first one wins.
bool TBAValueSet::ParseText(const String& S, Variant& V) const {
  String t = Trim(S);
  const auto& v = Values();
  for (size_t i = 0; i < v.size(); ++i)
    if (SameText(v[i], t)) {
      V = Variant(static_cast<Integer>(i));
      return true;
    }
  return false;
}

// Takes a name or an index. IsIntegerKind comes first because WholeInteger alone would let through
// floats and Currency, such as 1.0.
bool TBAValueSet::Accept(const Variant& In, Variant& Out) const {
  if (VarIsStr(In)) return ParseText(In.AsString(), Out);
  Integer i;
  if (!IsIntegerKind(In) || !WholeInteger(In, i) || i < 0 ||
      i >= static_cast<Integer>(Values().size()))
    return false;
  Out = Variant(i);
  return true;
}

// ---- makers -------------------------------------------------------------------------------

namespace {
// Makes a T (in Block when there is one) and completes its construction.
template <class T, class... A>
TBoldAttribute* Make(TBoldMemberBlock* Block, A... Args) {
  // With a Block the object is placed in the block's memory, otherwise on the heap.
  // CompleteConstruction has to follow in both cases before the attribute is used.
  T* a = Block ? new (*Block) T(Args...) : new T(Args...);
  CompleteConstruction(a);
  return a;
}

// Calls F with a null pointer of the attribute class K's C++ type.
template <class F>
auto WithClass(TClass K, F&& Fn) {
  // Compares exact classes and does not look at ancestors, so a new attribute class needs its own
  // line here. Anything unlisted falls through to TBoldAttribute at the end. The pointer passed on
  // carries just the type and must not be dereferenced.
  if (K == TBAString::StaticClass()) return Fn(static_cast<TBAString*>(nullptr));
  if (K == TBAInteger::StaticClass()) return Fn(static_cast<TBAInteger*>(nullptr));
  if (K == TBAFloat::StaticClass()) return Fn(static_cast<TBAFloat*>(nullptr));
  if (K == TBACurrency::StaticClass()) return Fn(static_cast<TBACurrency*>(nullptr));
  if (K == TBADate::StaticClass()) return Fn(static_cast<TBADate*>(nullptr));
  if (K == TBATime::StaticClass()) return Fn(static_cast<TBATime*>(nullptr));
  if (K == TBADateTime::StaticClass()) return Fn(static_cast<TBADateTime*>(nullptr));
  if (K == TBABoolean::StaticClass()) return Fn(static_cast<TBABoolean*>(nullptr));
  if (K == TBABlob::StaticClass()) return Fn(static_cast<TBABlob*>(nullptr));
  if (K == TBABlobImageBMP::StaticClass()) return Fn(static_cast<TBABlobImageBMP*>(nullptr));
  if (K == TBABlobImageJPEG::StaticClass()) return Fn(static_cast<TBABlobImageJPEG*>(nullptr));
  if (K == TBAValueSet::StaticClass()) return Fn(static_cast<TBAValueSet*>(nullptr));
  return Fn(static_cast<TBoldAttribute*>(nullptr));
}

template <class... A>
TBoldAttribute* MakeOfClass(TClass K, TBoldMemberBlock* Block, A... Args) {
  return WithClass(K, [&](auto* tag) -> TBoldAttribute* {
    using T = std::remove_pointer_t<decltype(tag)>;
    // Decided at compile time, because creating an abstract class would not compile even in a
    // branch that never runs. Callers get null and report the error.
    if constexpr (std::is_abstract_v<T>) return nullptr;
    else return Make<T>(Block, Args...);
  });
}
}  // namespace

// The memory one attribute of the class takes, for planning a block; zero means the class cannot
// be made.
size_t BoldAttributeInstanceSize(TClass AttributeClass) {
  return WithClass(AttributeClass, [](auto* tag) -> size_t {
    using T = std::remove_pointer_t<decltype(tag)>;
    if constexpr (std::is_abstract_v<T>) return 0;
    else return sizeof(T);
  });
}

TBoldAttributeMaker BoldAttributeMaker(TClass AttributeClass) {
  if (AttributeClass == TBAConstraint::StaticClass()) return nullptr;
  return WithClass(AttributeClass, [](auto* tag) -> TBoldAttributeMaker {
    using T = std::remove_pointer_t<decltype(tag)>;
    if constexpr (std::is_abstract_v<T>) {
      return nullptr;
    } else {
      // The lambda captures nothing, so it converts to a plain function pointer with T fixed
      // inside it. Calling it repeatedly avoids going through the comparisons in WithClass for
      // each attribute.
      return [](TBoldObject* O, const TBoldMemberRTInfo* R, TBoldMemberBlock* B) -> TBoldAttribute* {
        TBoldAttribute* a = Make<T>(B, O, R);
        a->InitializeValue();
        return a;
      };
    }
  });
}

TBoldAttribute* CreateBoldAttribute(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo,
                                    TBoldMemberBlock* Block) {
  // The prepared maker is the quick path and already initializes the value, so it returns at once.
  // Without one, the class is looked up here and InitializeValue is called below.
  if (ARTInfo->MakeAttribute) return ARTInfo->MakeAttribute(AOwner, ARTInfo, Block);
  TClass k = ARTInfo->AttributeType->AttributeClass();
  TBoldAttribute* a = k == TBAConstraint::StaticClass() ? nullptr : MakeOfClass(k, Block, AOwner, ARTInfo);
  if (!a)
    throw EBold("%s attributes cannot be members", {ARTInfo->AttributeType->ExpressionName()});
  a->InitializeValue();
  return a;
}

// Makes a free-standing attribute on the heap, with a type but no owner or member. Having no
// member information, it starts NULL and may be set back to NULL.
TBoldAttribute* CreateTemporaryAttribute(const TBoldAttributeTypeInfo* AType) {
  TClass k = AType->AttributeClass();
  TBoldAttribute* a = nullptr;
  if (k == TBAConstraint::StaticClass())
    a = New<TBAConstraint>(static_cast<const TBoldElementTypeInfo*>(AType));
  else if (k == TBAValueSet::StaticClass())
    a = New<TBAValueSet>(static_cast<const TBoldElementTypeInfo*>(AType), std::vector<String>());
  else
    a = MakeOfClass(k, nullptr, static_cast<const TBoldElementTypeInfo*>(AType));
  if (!a) throw EBold("%s values cannot be made", {AType->ExpressionName()});
  a->InitializeValue();
  return a;
}
