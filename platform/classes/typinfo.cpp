/*
 * Builds the run-time descriptions of types, classes and properties, and reads and writes
 * properties through them. The New functions fill a TTypeInfo; the class builder collects property
 * and method entries, and Build merges the published properties with those of the parent into one
 * indexed table. The generic getters and setters look up an entry, check its kind and pass the
 * call to its TPropAccess. The registry of integer identifiers is shared between threads under a
 * mutex and is keyed by the address of a type description, so a type has to keep a single
 * description.
 */
#include "platform/classes/typinfo.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

// ---- type information ----------------------------------------------------------------------

String TTypeInfo::Name() const {
  // NewClassTypeInfo leaves FName unset, so a class type takes its name from the metaclass. FName
  // is the fallback when no metaclass can be had.
  if (FKind == tkClass) {
    TClass c = ClassType();
    return c ? c->ClassName() : FName;
  }
  return FName;
}

TClass TTypeInfo::ClassType() const {
  if (FKind != tkClass) return nullptr;
  // A class given directly wins. Otherwise the resolver is asked on every call and its answer is
  // not stored, so a null answer now does not rule out a class later.
  return FClass ? FClass : (FClassResolver ? FClassResolver() : nullptr);
}

// Serves the kinds that need nothing beyond a name, such as strings and variants. Like the other
// New functions it hands out a heap object that is meant to stay for the whole run, usually held
// by a function-local static.
PTypeInfo NewTypeInfo(TTypeKind Kind, const String& Name) {
  auto* t = new TTypeInfo;
  t->FKind = Kind;
  t->FName = Name;
  return t;
}

PTypeInfo NewIntegerTypeInfo(const String& Name, TOrdType OrdType, Int64 MinValue,
                             Int64 MaxValue) {
  auto* t = new TTypeInfo;
  // The kind follows from the range, not from the caller. Cardinal reaches UINT32_MAX but is
  // otULong, so it stays tkInteger; the same upper bound with a signed ordinal type would need
  // more than 32 bits and becomes tkInt64.
  bool wide = MinValue < INT32_MIN || MaxValue > Int64(UINT32_MAX) ||
              (MaxValue > INT32_MAX && OrdType != otULong);
  t->FKind = wide ? tkInt64 : tkInteger;
  t->FName = Name;
  t->FOrdType = OrdType;
  t->FMinValue = MinValue;
  t->FMaxValue = MaxValue;
  return t;
}

PTypeInfo NewCharTypeInfo(const String& Name, TTypeKind Kind, Int64 MaxValue) {
  auto* t = new TTypeInfo;
  t->FKind = Kind;
  t->FName = Name;
  // The upper bound separates the two wide character types: 0xFFFF still fits a word, while
  // 0x10FFFF needs otULong.
  t->FOrdType = Kind == tkChar ? otUByte : (MaxValue > 0xFFFF ? otULong : otUWord);
  t->FMinValue = 0;
  t->FMaxValue = MaxValue;
  return t;
}

PTypeInfo NewEnumTypeInfo(const String& Name, std::vector<String> Identifiers) {
  auto* t = new TTypeInfo;
  t->FKind = tkEnumeration;
  t->FName = Name;
  t->FMinValue = 0;
  // Ordinals run from 0 without gaps, so two names give the range 0..1. An empty list gives an
  // upper bound of -1, a range that no value satisfies.
  t->FMaxValue = static_cast<Int64>(Identifiers.size()) - 1;
  t->FOrdType = Identifiers.size() <= 256 ? otUByte : otUWord;
  t->FEnumNames = std::move(Identifiers);
  return t;
}

PTypeInfo NewSetTypeInfo(const String& Name, PTypeInfo ElementType) {
  // A set is carried as a mask in one Int64 with a bit for each ordinal, so 63 is the highest
  // ordinal that has a bit. StringToSet shifts by the ordinal and relies on this limit.
  if (!ElementType || ElementType->Kind() != tkEnumeration || ElementType->MaxValue() > 63)
    throw EInvalidOperation("Set type %s needs an enumeration of at most 64 values", {Name});
  auto* t = new TTypeInfo;
  t->FKind = tkSet;
  t->FName = Name;
  t->FCompType = ElementType;
  t->FOrdType = ElementType->MaxValue() < 8 ? otUByte
                : ElementType->MaxValue() < 16 ? otUWord
                                                : otULong;
  return t;
}

PTypeInfo NewFloatTypeInfo(const String& Name, TFloatType FloatType) {
  auto* t = new TTypeInfo;
  t->FKind = tkFloat;
  t->FName = Name;
  t->FFloatType = FloatType;
  return t;
}

PTypeInfo NewShortStringTypeInfo(const String& Name, Integer MaxLength) {
  if (MaxLength < 1 || MaxLength > 255)
    throw EInvalidOperation("Short string type %s needs a length of 1..255", {Name});
  auto* t = new TTypeInfo;
  t->FKind = tkString;
  t->FName = Name;
  t->FMaxLength = MaxLength;
  return t;
}

PTypeInfo NewClassTypeInfo(TClass AClass) {
  auto* t = new TTypeInfo;
  t->FKind = tkClass;
  t->FClass = AClass;
  return t;
}

// Takes a function in place of the class, for a description that is made before the class itself
// has been built. ClassType calls it when the class is wanted.
PTypeInfo NewClassTypeInfo(TClass (*AResolver)()) {
  auto* t = new TTypeInfo;
  t->FKind = tkClass;
  t->FClassResolver = AResolver;
  return t;
}

PTypeInfo NewMethodTypeInfo(const String& Name, const std::type_info& Signature) {
  auto* t = new TTypeInfo;
  t->FKind = tkMethod;
  t->FName = Name;
  // Only the address is kept. The objects that typeid yields live until the program ends, so
  // Signature should come from typeid.
  t->FSignature = &Signature;
  return t;
}

// The static is initialised once, even when several threads arrive together, so each call returns
// the same address and callers can compare descriptions as pointers.
PTypeInfo TypeInfo_TDate() {
  static PTypeInfo t = NewFloatTypeInfo("TDate", ftDouble);
  return t;
}
PTypeInfo TypeInfo_TTime() {
  static PTypeInfo t = NewFloatTypeInfo("TTime", ftDouble);
  return t;
}
PTypeInfo TypeInfo_TNotifyEvent() {
  static PTypeInfo t = NewEventTypeInfo<std::function<void(TObject*)>>("TNotifyEvent");
  return t;
}

// Each Get builds its description on first use, so static initialisers in other translation units
// can call it in whatever order they run. Make may hold commas because they stand inside the
// parentheses of a call and do not split the macro argument.
#define LU_BUILTIN(T, Make)             \
  PTypeInfo TTypeInfoOf<T>::Get() {     \
    static PTypeInfo t = Make;          \
    return t;                           \
  }
// The 64-bit types become tkInt64 through the range test in NewIntegerTypeInfo, the shorter ones
// tkInteger. Boolean is an ordinary enumeration, so its values can be read and written by the
// names False and True.
LU_BUILTIN(Integer, NewIntegerTypeInfo("Integer", otSLong, INT32_MIN, INT32_MAX))
LU_BUILTIN(Cardinal, NewIntegerTypeInfo("Cardinal", otULong, 0, UINT32_MAX))
LU_BUILTIN(SmallInt, NewIntegerTypeInfo("SmallInt", otSWord, INT16_MIN, INT16_MAX))
LU_BUILTIN(ShortInt, NewIntegerTypeInfo("ShortInt", otSByte, INT8_MIN, INT8_MAX))
LU_BUILTIN(Byte, NewIntegerTypeInfo("Byte", otUByte, 0, UINT8_MAX))
LU_BUILTIN(Word, NewIntegerTypeInfo("Word", otUWord, 0, UINT16_MAX))
LU_BUILTIN(Int64, NewIntegerTypeInfo("Int64", otSLong, INT64_MIN, INT64_MAX))
LU_BUILTIN(UInt64, NewIntegerTypeInfo("UInt64", otULong, 0, INT64_MAX))
LU_BUILTIN(bool, NewEnumTypeInfo("Boolean", {"False", "True"}))
LU_BUILTIN(char, NewCharTypeInfo("AnsiChar", tkChar, 255))
LU_BUILTIN(char16_t, NewCharTypeInfo("WideChar", tkWChar, 0xFFFF))
LU_BUILTIN(char32_t, NewCharTypeInfo("Char", tkWChar, 0x10FFFF))
LU_BUILTIN(float, NewFloatTypeInfo("Single", ftSingle))
LU_BUILTIN(double, NewFloatTypeInfo("Double", ftDouble))
LU_BUILTIN(long double, NewFloatTypeInfo("Extended", ftExtended))
LU_BUILTIN(TDateTime, NewFloatTypeInfo("TDateTime", ftDouble))
LU_BUILTIN(Currency, NewFloatTypeInfo("Currency", ftCurr))
LU_BUILTIN(String, NewTypeInfo(tkLString, "String"))
LU_BUILTIN(WideString, NewTypeInfo(tkWString, "WideString"))
LU_BUILTIN(Variant, NewTypeInfo(tkVariant, "Variant"))
#undef LU_BUILTIN

// ---- integer identifiers -------------------------------------------------------------------

namespace {
struct TIntConsts {
  TIdentToInt ToInt;
  TIntToIdent ToIdent;
};
std::mutex& ConstsLock() {
  static std::mutex m;
  return m;
}
// Callers hold ConstsLock for as long as they use the map or an iterator into it. It is created on
// first use, which makes early registrations possible, and is never deleted, so static destruction
// does not take it away.
std::map<PTypeInfo, TIntConsts>& ConstsMap() {
  static auto* m = new std::map<PTypeInfo, TIntConsts>;
  return *m;
}
}  // namespace

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt AIdentToInt,
                           TIntToIdent AIntToIdent) {
  std::lock_guard<std::mutex> guard(ConstsLock());
  // Registering a type again replaces both directions at once. The key is an address, so a lookup
  // succeeds only with the very description that was registered, not with another one of the same
  // name.
  ConstsMap()[IntegerType] = TIntConsts{std::move(AIdentToInt), std::move(AIntToIdent)};
}

TIdentToInt FindIdentToInt(PTypeInfo AIntegerType) {
  std::lock_guard<std::mutex> guard(ConstsLock());
  auto it = ConstsMap().find(AIntegerType);
  // The converter is returned by value, so the caller runs it after the lock is released. A
  // default-constructed result means that nothing was registered for the type.
  return it == ConstsMap().end() ? TIdentToInt() : it->second.ToInt;
}

TIntToIdent FindIntToIdent(PTypeInfo AIntegerType) {
  std::lock_guard<std::mutex> guard(ConstsLock());
  auto it = ConstsMap().find(AIntegerType);
  return it == ConstsMap().end() ? TIntToIdent() : it->second.ToIdent;
}

// Ignores ASCII case and takes the first match in table order. Int is left untouched when no entry
// matches, so the caller has to look at the result first.
bool IdentToInt(const String& Ident, Integer& Int, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map)
    if (SameIdent(Ident, e.Name)) {
      Int = e.Value;
      return true;
    }
  return false;
}

// When several names share a value, the first in the table is returned, so the preferred spelling
// belongs ahead of its synonyms. IdentToInt still accepts them all.
bool IntToIdent(Integer Int, String& Ident, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map)
    if (e.Value == Int) {
      Ident = e.Name;
      return true;
    }
  return false;
}

// ---- helpers -------------------------------------------------------------------------------

bool SameIdent(const String& A, const String& B) {
  // Folding never changes a length, so different sizes settle the matter at once. Only a to z are
  // folded: the result does not depend on the locale, and bytes of non-ASCII characters have to
  // match exactly.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

namespace lu_typinfo_detail {

void RaiseSignatureMismatch(const String& MethodName) {
  throw EPropertyError("Method %s does not match the event type", {MethodName});
}
void RaiseNoAccess(const String& PropName, bool Write) {
  // The text names what the property does allow: a refused write means read-only, a refused read
  // means write-only.
  if (Write) throw EPropertyError("Property %s is read-only", {PropName});
  throw EPropertyError("Property %s is write-only", {PropName});
}
void RaiseBadPropType(PTypeInfo Type) {
  // SetToString and StringToSet also come here with a null type, which is why the name is not
  // taken unconditionally.
  throw EPropertyError("Invalid property type: %s", {Type ? Type->Name() : String("?")});
}
void RaiseBadPropInstance(const String& PropName) {
  throw EInvalidCast("Invalid class typecast: the object has no property %s", {PropName});
}

// Pairs the kind of a declared type with the storage its accessor works on. AddProp asks this
// while the class is being described, so a wrong pairing fails there and not at the first access.
// A storage value without a case fits no kind.
bool KindFitsStorage(TTypeKind Kind, int Storage) {
  switch (Storage) {
    case psOrd:
      return Kind == tkInteger || Kind == tkChar || Kind == tkWChar || Kind == tkEnumeration ||
             Kind == tkSet || Kind == tkInt64;
    case psFloat:
    case psCurr:
      return Kind == tkFloat;
    case psStr:
      return Kind == tkLString || Kind == tkString;
    case psWideStr:
      return Kind == tkWString;
    case psVariant:
      return Kind == tkVariant;
    case psObject:
      return Kind == tkClass;
    case psMethod:
      return Kind == tkMethod;
    default:
      return false;
  }
}

Currency FloatToCurrChecked(Extended Value) { return FloatToCurr(Value); }
Extended CurrToExtended(Currency Value) { return CurrToFloat(Value); }

String TruncateShortString(PTypeInfo Type, const String& Value) {
  // MaxLength counts chars of the String, that is bytes: with a limit of 3, "abcd" becomes "abc".
  // NewShortStringTypeInfo admits 1..255, so the cast cannot meet a negative number.
  size_t max = static_cast<size_t>(Type->MaxLength());
  return Value.size() > max ? Value.substr(0, max) : Value;
}

}  // namespace lu_typinfo_detail

using namespace lu_typinfo_detail;

// These bodies answer for forms of access a property does not support. They have no return
// statement because RaiseBadPropType throws on every path.
Int64 TPropAccess::GetOrd(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetOrd(TObject*, Int64) const { RaiseBadPropType(FType); }
Extended TPropAccess::GetFloat(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetFloat(TObject*, Extended) const { RaiseBadPropType(FType); }
Currency TPropAccess::GetCurr(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetCurr(TObject*, Currency) const { RaiseBadPropType(FType); }
String TPropAccess::GetStr(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetStr(TObject*, const String&) const { RaiseBadPropType(FType); }
WideString TPropAccess::GetWideStr(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetWideStr(TObject*, const WideString&) const { RaiseBadPropType(FType); }
void TPropAccess::GetVariant(TObject*, Variant&) const { RaiseBadPropType(FType); }
void TPropAccess::SetVariant(TObject*, const Variant&) const { RaiseBadPropType(FType); }
TObject* TPropAccess::GetObject(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetObject(TObject*, TObject*) const { RaiseBadPropType(FType); }
TMethod TPropAccess::GetMethod(TObject*) const { RaiseBadPropType(FType); }
void TPropAccess::SetMethod(TObject*, const TMethod&) const { RaiseBadPropType(FType); }

bool TPropInfo::IsStored(TObject* Instance) const {
  // The order matters: a property that cannot be read is never stored, whatever was declared for
  // it. After that a function, if set, decides for the given instance, and the constant counts
  // only without one.
  if (!CanRead()) return false;
  if (FStoredFn) return FStoredFn(Instance);
  return FStored;
}

// ---- class builder -------------------------------------------------------------------------

TClassBuilderBase::TClassBuilderBase(const String& AName, TClass AParent,
                                     TMetaClass::TFactory AFactory)
    : FClass(new TMetaClass(AName, AParent, AFactory)) {}

// Until Build has run, the builder owns the class and the entries declared for it. Afterwards they
// stay alive, because the returned class and the property tables of descendants point to them.
TClassBuilderBase::~TClassBuilderBase() {
  if (!FBuilt) {
    // A description that raised before Build(): nothing refers to it yet.
    for (const TPropInfo* p : FClass->FDeclared) delete p;
    for (const TMethodEntry* m : FClass->FMethods) delete m;
    delete FClass;
  }
}

// Modifiers apply to the property added last, so they have to follow it directly. Casting const
// away is allowed because AddProp and PublishInherited create the entries as non-const objects.
TPropInfo* TClassBuilderBase::Last() {
  if (FClass->FDeclared.empty())
    throw EInvalidOperation("Class %s: a property modifier comes before any property",
                            {FClass->FName});
  return const_cast<TPropInfo*>(FClass->FDeclared.back());
}

void TClassBuilderBase::AddProp(const String& AName, PTypeInfo AType,
                                std::shared_ptr<const TPropAccess> AAccess, int AStorage,
                                bool APublished) {
  // All checks come before the allocation, so a description that raises leaves the lists
  // unchanged. Duplicates are sought in this class only: a name that an ancestor uses is allowed,
  // and Build lets the new entry take its place.
  if (!AType)
    throw EInvalidOperation("Class %s: property %s has no type information",
                            {FClass->FName, AName});
  if (!KindFitsStorage(AType->Kind(), AStorage))
    throw EInvalidOperation("Class %s: property %s does not fit its type %s",
                            {FClass->FName, AName, AType->Name()});
  for (const TPropInfo* p : FClass->FDeclared)
    if (SameIdent(p->Name(), AName))
      throw EInvalidOperation("Class %s: property %s is declared twice", {FClass->FName, AName});
  auto* p = new TPropInfo;
  p->FName = AName;
  p->FType = AType;
  p->FClass = FClass;
  p->FPublished = APublished;
  p->FAccess = std::move(AAccess);
  FClass->FDeclared.push_back(p);
}

void TClassBuilderBase::PublishInherited(const String& AName) {
  // The search begins at the parent and includes properties that are declared but not published,
  // since making those published is the purpose here.
  const TPropInfo* base = FClass->FParent ? FClass->FParent->FindDeclaredProp(AName) : nullptr;
  if (!base)
    throw EInvalidOperation("Class %s: no ancestor declares property %s",
                            {FClass->FName, AName});
  for (const TPropInfo* p : FClass->FDeclared)
    if (SameIdent(p->Name(), AName))
      throw EInvalidOperation("Class %s: property %s is declared twice", {FClass->FName, AName});
  // The copy carries over type, accessor, default and stored rule. Modifiers that follow change
  // only this copy, so the ancestor's entry keeps its own settings.
  auto* p = new TPropInfo(*base);
  p->FClass = FClass;
  p->FPublished = true;
  // The copied index refers to the ancestor's table; Build assigns the one that holds for this
  // class.
  p->FIndex = -1;
  FClass->FDeclared.push_back(p);
}

void TClassBuilderBase::SetLastDefault(Int64 AValue, bool AHas) {
  TPropInfo* p = Last();
  p->FHasDefault = AHas;
  // Without a default the value is cleared too, so one copied by PublishInherited does not linger
  // behind a false flag.
  p->FDefault = AHas ? AValue : 0;
}

void TClassBuilderBase::SetLastStored(bool AValue, std::function<bool(TObject*)> AFn) {
  TPropInfo* p = Last();
  p->FStored = AValue;
  // Both fields are overwritten. A function outranks the constant in IsStored, and passing an
  // empty one puts the constant back in force.
  p->FStoredFn = std::move(AFn);
}

void TClassBuilderBase::AddMethod(const String& AName, const std::type_info& ASig,
                                  TMethodEntry::TRawInvoker AInvoker) {
  // Only this class is searched, so a descendant may publish a method under a name that an
  // ancestor already uses.
  for (const TMethodEntry* m : FClass->FMethods)
    if (SameIdent(m->Name(), AName))
      throw EInvalidOperation("Class %s: method %s is published twice", {FClass->FName, AName});
  FClass->FMethods.push_back(new TMethodEntry(AName, ASig, AInvoker));
}

void TClassBuilderBase::SetFactory(TMetaClass::TFactory AFactory) { FClass->FFactory = AFactory; }

TClass TClassBuilderBase::Build() {
  // A repeated call returns the same class without merging again, so every property has to be
  // added before the first call.
  if (FBuilt) return FClass;
  std::vector<const TPropInfo*> list;
  // This is a copy: changes below do not reach the parent. The parent has to be built already, or
  // its published properties would be absent here.
  if (FClass->FParent) list = FClass->FParent->FPublished;
  for (const TPropInfo* cp : FClass->FDeclared) {
    if (!cp->Published()) continue;
    auto* p = const_cast<TPropInfo*>(cp);
    // A redeclared property takes over the inherited slot, so an index from the parent leads to
    // the property of the same name here. With A and B in the parent and b and C declared here,
    // the table is A, b, C with indexes 0, 1, 2.
    auto slot = std::find_if(list.begin(), list.end(),
                             [&](const TPropInfo* q) { return SameIdent(q->Name(), p->Name()); });
    if (slot != list.end()) {
      p->FIndex = static_cast<Integer>(slot - list.begin());
      *slot = p;
    } else {
      p->FIndex = static_cast<Integer>(list.size());
      list.push_back(p);
    }
  }
  FClass->FPublished = std::move(list);
  FBuilt = true;
  return FClass;
}

// ---- generic access ------------------------------------------------------------------------

namespace {

// Turns the null of GetPropInfo into an exception, so the overloads that take a name can use the
// result without testing it.
PPropInfo NeedProp(const TObject* Instance, const String& PropName) {
  PPropInfo p = GetPropInfo(Instance, PropName);
  if (!p) throw EPropertyError("Property %s does not exist", {PropName});
  return p;
}

PPropInfo NeedProp(TClass AClass, const String& PropName) {
  PPropInfo p = GetPropInfo(AClass, PropName);
  if (!p) throw EPropertyError("Property %s does not exist", {PropName});
  return p;
}

// Stops a wrong kind before the accessor is called, with a message that names the property's type.
void NeedKind(PPropInfo P, TTypeKinds Kinds) {
  if (!Kinds.Contains(P->PropType()->Kind())) RaiseBadPropType(P->PropType());
}

void NeedInstance(const TObject* Instance) {
  if (!Instance) throw EPropertyError("Property access needs an instance");
}

// Enumerations and characters outside their bounds raise, sets silently lose bits above their last
// element, and the remaining kinds pass through unchanged.
Int64 CheckOrdRange(PTypeInfo T, Int64 Value) {
  switch (T->Kind()) {
    case tkEnumeration:
    case tkChar:
    case tkWChar:
      if (Value < T->MinValue() || Value > T->MaxValue()) throw ERangeError("Range check error");
      return Value;
    case tkSet: {
      Int64 top = T->CompType()->MaxValue();
      // Shifting a 64-bit value by 64 is undefined, so a set of 64 elements gets its full mask
      // directly. With three elements top is 2 and the mask is 7, so a value of 13 comes out as 5.
      uint64_t mask = top >= 63 ? ~uint64_t(0) : ((uint64_t(1) << (top + 1)) - 1);
      return static_cast<Int64>(static_cast<uint64_t>(Value) & mask);
    }
    default:
      return Value;
  }
}

}  // namespace

PPropInfo GetPropInfo(TClass AClass, const String& PropName, TTypeKinds AKinds) {
  if (!AClass) return nullptr;
  PPropInfo p = AClass->FindPropInfo(PropName);
  // A property of a kind that was not asked for counts as not found, so a null result does not
  // tell the two cases apart.
  if (p && !AKinds.Contains(p->PropType()->Kind())) return nullptr;
  return p;
}

PPropInfo GetPropInfo(const TObject* Instance, const String& PropName, TTypeKinds AKinds) {
  return GetPropInfo(ClassOf(Instance), PropName, AKinds);
}

TPropList GetPropList(TClass AClass, TTypeKinds AKinds, bool SortList) {
  TPropList r;
  if (!AClass) return r;
  for (PPropInfo p : AClass->PropInfos())
    if (AKinds.Contains(p->PropType()->Kind())) r.push_back(p);
  // Unsorted, the list keeps the order of PropInfos. The stable sort preserves that order between
  // names that CompareText treats as equal.
  if (SortList)
    std::stable_sort(r.begin(), r.end(), [](PPropInfo a, PPropInfo b) {
      return CompareText(a->Name(), b->Name()) < 0;
    });
  return r;
}

TPropList GetPropList(const TObject* Instance, TTypeKinds AKinds, bool SortList) {
  return GetPropList(ClassOf(Instance), AKinds, SortList);
}

TPropList GetPropInfos(TClass AClass) { return AClass ? AClass->PropInfos() : TPropList(); }

bool IsPublishedProp(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}
bool IsPublishedProp(TClass AClass, const String& PropName) {
  return GetPropInfo(AClass, PropName) != nullptr;
}
// Raises when the property does not exist, where IsPublishedProp would answer false. False here
// means only that the kind is a different one.
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind TypeKind) {
  return NeedProp(Instance, PropName)->PropType()->Kind() == TypeKind;
}
bool PropIsType(TClass AClass, const String& PropName, TTypeKind TypeKind) {
  return NeedProp(AClass, PropName)->PropType()->Kind() == TypeKind;
}
TTypeKind PropType(const TObject* Instance, const String& PropName) {
  return NeedProp(Instance, PropName)->PropType()->Kind();
}
TTypeKind PropType(TClass AClass, const String& PropName) {
  return NeedProp(AClass, PropName)->PropType()->Kind();
}

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  return PropInfo->IsStored(Instance);
}
bool IsStoredProp(TObject* Instance, const String& PropName) {
  return IsStoredProp(Instance, NeedProp(Instance, PropName));
}

// The kinds whose values travel as one Int64 through GetOrd and SetOrd. GetOrdProp adds tkClass
// for reading only.
constexpr TTypeKinds kOrdKinds = {tkInteger, tkChar, tkWChar, tkEnumeration, tkSet, tkInt64};

Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  NeedKind(PropInfo, kOrdKinds + tkClass);
  // An object property reads as the address of its object, 0 when there is none. SetOrdProp
  // refuses this kind, so SetObjectProp is the way to assign one.
  if (PropInfo->PropType()->Kind() == tkClass)
    return static_cast<Int64>(reinterpret_cast<intptr_t>(PropInfo->Access().GetObject(Instance)));
  return PropInfo->Access().GetOrd(Instance);
}
// The overloads that take a name search for it on each call. Code that uses one property
// repeatedly can fetch the entry once with GetPropInfo and pass that instead.
Int64 GetOrdProp(TObject* Instance, const String& PropName) {
  return GetOrdProp(Instance, NeedProp(Instance, PropName));
}
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, kOrdKinds);
  // The check comes first, so a value that raises never reaches the property's setter.
  PropInfo->Access().SetOrd(Instance, CheckOrdRange(PropInfo->PropType(), Value));
}
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value) {
  SetOrdProp(Instance, NeedProp(Instance, PropName), Value);
}

String GetEnumName(PTypeInfo TypeInfo, Int64 Value) {
  if (!TypeInfo || TypeInfo->Kind() != tkEnumeration) return String();
  // A value outside the enumeration gives an empty string and no exception. The test also keeps
  // the index below inside the list of names.
  if (Value < TypeInfo->MinValue() || Value > TypeInfo->MaxValue()) return String();
  return TypeInfo->EnumNames()[static_cast<size_t>(Value - TypeInfo->MinValue())];
}

// Both an unknown name and a type that is no enumeration give -1. It cannot be mistaken for an
// ordinal, since NewEnumTypeInfo starts at 0. For Boolean, "true" gives 1 because case is ignored.
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name) {
  if (!TypeInfo || TypeInfo->Kind() != tkEnumeration) return -1;
  const auto& names = TypeInfo->EnumNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameIdent(names[i], Name)) return static_cast<Integer>(TypeInfo->MinValue() + Int64(i));
  return -1;
}

String GetEnumProp(TObject* Instance, PPropInfo PropInfo) {
  NeedKind(PropInfo, {tkEnumeration});
  return GetEnumName(PropInfo->PropType(), GetOrdProp(Instance, PropInfo));
}
String GetEnumProp(TObject* Instance, const String& PropName) {
  return GetEnumProp(Instance, NeedProp(Instance, PropName));
}
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const String& Value) {
  NeedKind(PropInfo, {tkEnumeration});
  Integer v = GetEnumValue(PropInfo->PropType(), Value);
  // Raised here so that the message names the offending text; passed on, the -1 would end as a
  // plain range error.
  if (v < 0) throw EPropertyConvertError("Invalid property element: %s", {Value});
  SetOrdProp(Instance, PropInfo, v);
}
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value) {
  SetEnumProp(Instance, NeedProp(Instance, PropName), Value);
}

// Lists the names of the set bits from the lowest ordinal up, with commas and no spaces. For
// elements A, B, C the value 5 gives "A,C", or "[A,C]" with brackets, and StringToSet accepts
// either form.
String SetToString(PTypeInfo SetType, Int64 Value, bool Brackets) {
  if (!SetType || SetType->Kind() != tkSet) RaiseBadPropType(SetType);
  PTypeInfo el = SetType->CompType();
  String r;
  for (Int64 i = el->MinValue(); i <= el->MaxValue() && i < 64; ++i)
    if ((static_cast<uint64_t>(Value) >> i) & 1u) {
      if (!r.empty()) r += ',';
      r += GetEnumName(el, i);
    }
  return Brackets ? "[" + r + "]" : r;
}
String SetToString(PPropInfo PropInfo, Int64 Value, bool Brackets) {
  return SetToString(PropInfo->PropType(), Value, Brackets);
}

Int64 StringToSet(PTypeInfo SetType, const String& Value) {
  if (!SetType || SetType->Kind() != tkSet) RaiseBadPropType(SetType);
  PTypeInfo el = SetType->CompType();
  String s = Trim(Value);
  // Brackets are optional, but an opening one needs its partner. A lone "[" fails the test of the
  // last character, so the length is at least 2 when both ends are cut off.
  if (!s.empty() && s.front() == '[') {
    if (s.back() != ']') throw EPropertyConvertError("Invalid property element: %s", {Value});
    s = s.substr(1, s.size() - 2);
  }
  uint64_t bits = 0;
  size_t start = 0;
  // The comparison includes the end, so an empty text still makes one pass and a trailing comma
  // yields one more, empty item. Reading from exactly the end is valid for substr. "A, C" gives
  // bit 0 and then bit 2, together 5.
  while (start <= s.size()) {
    size_t comma = s.find(',', start);
    String item = Trim(s.substr(start, comma == String::npos ? String::npos : comma - start));
    if (item.empty()) {
      // An empty set is "" or "[]"; an empty item between commas is malformed.
      if (comma != String::npos || start != 0)
        throw EPropertyConvertError("Invalid property element: %s", {item});
    } else {
      Integer v = GetEnumValue(el, item);
      if (v < 0) throw EPropertyConvertError("Invalid property element: %s", {item});
      // Naming an element twice does no harm, as the same bit is merely set again. The ordinal is
      // at most 63 because NewSetTypeInfo refuses larger element types.
      bits |= uint64_t(1) << v;
    }
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return static_cast<Int64>(bits);
}
Int64 StringToSet(PPropInfo PropInfo, const String& Value) {
  return StringToSet(PropInfo->PropType(), Value);
}

String GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets) {
  NeedKind(PropInfo, {tkSet});
  return SetToString(PropInfo, GetOrdProp(Instance, PropInfo), Brackets);
}
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets) {
  return GetSetProp(Instance, NeedProp(Instance, PropName), Brackets);
}
void SetSetProp(TObject* Instance, PPropInfo PropInfo, const String& Value) {
  NeedKind(PropInfo, {tkSet});
  // The whole text is parsed before anything is written, so a malformed item leaves the property
  // as it was.
  SetOrdProp(Instance, PropInfo, StringToSet(PropInfo, Value));
}
void SetSetProp(TObject* Instance, const String& PropName, const String& Value) {
  SetSetProp(Instance, NeedProp(Instance, PropName), Value);
}

String GetStrProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkLString, tkString, tkWString});
  // Callers need not know which string type the property has: a wide one is converted to UTF-8,
  // the others come straight from GetStr.
  if (PropInfo->PropType()->Kind() == tkWString)
    return UTF8Encode(PropInfo->Access().GetWideStr(Instance));
  return PropInfo->Access().GetStr(Instance);
}
String GetStrProp(TObject* Instance, const String& PropName) {
  return GetStrProp(Instance, NeedProp(Instance, PropName));
}
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkLString, tkString, tkWString});
  // The conversion mirrors GetStrProp: UTF-8 text is decoded for a wide property, and other string
  // properties receive it unchanged.
  if (PropInfo->PropType()->Kind() == tkWString)
    PropInfo->Access().SetWideStr(Instance, UTF8Decode(Value));
  else
    PropInfo->Access().SetStr(Instance, Value);
}
void SetStrProp(TObject* Instance, const String& PropName, const String& Value) {
  SetStrProp(Instance, NeedProp(Instance, PropName), Value);
}

WideString GetWideStrProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkLString, tkString, tkWString});
  // A wide property is read directly, which spares its code units a round trip through UTF-8. Only
  // the narrow string kinds are decoded.
  if (PropInfo->PropType()->Kind() == tkWString) return PropInfo->Access().GetWideStr(Instance);
  return UTF8Decode(PropInfo->Access().GetStr(Instance));
}
WideString GetWideStrProp(TObject* Instance, const String& PropName) {
  return GetWideStrProp(Instance, NeedProp(Instance, PropName));
}
void SetWideStrProp(TObject* Instance, PPropInfo PropInfo, const WideString& Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkLString, tkString, tkWString});
  // A narrow property receives the text as UTF-8, the encoding GetWideStrProp assumes when it
  // reads one back.
  if (PropInfo->PropType()->Kind() == tkWString)
    PropInfo->Access().SetWideStr(Instance, Value);
  else
    PropInfo->Access().SetStr(Instance, UTF8Encode(Value));
}
void SetWideStrProp(TObject* Instance, const String& PropName, const WideString& Value) {
  SetWideStrProp(Instance, NeedProp(Instance, PropName), Value);
}

Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkFloat});
  return PropInfo->Access().GetFloat(Instance);
}
Extended GetFloatProp(TObject* Instance, const String& PropName) {
  return GetFloatProp(Instance, NeedProp(Instance, PropName));
}
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkFloat});
  PropInfo->Access().SetFloat(Instance, Value);
}
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value) {
  SetFloatProp(Instance, NeedProp(Instance, PropName), Value);
}
Currency GetCurrProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  // Currency is described as tkFloat with ftCurr, so it has no kind of its own to test. Calling
  // GetCurr leaves the conversion to the accessor, with no detour through Extended in this
  // function.
  NeedKind(PropInfo, {tkFloat});
  return PropInfo->Access().GetCurr(Instance);
}
void SetCurrProp(TObject* Instance, PPropInfo PropInfo, Currency Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkFloat});
  PropInfo->Access().SetCurr(Instance, Value);
}

Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  // Narrower than GetOrdProp: plain integers of either size are accepted, while characters,
  // enumerations, sets and objects raise.
  NeedKind(PropInfo, {tkInt64, tkInteger});
  return PropInfo->Access().GetOrd(Instance);
}
Int64 GetInt64Prop(TObject* Instance, const String& PropName) {
  return GetInt64Prop(Instance, NeedProp(Instance, PropName));
}
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkInt64, tkInteger});
  // CheckOrdRange is not needed for these two kinds, as it would return the value unchanged.
  PropInfo->Access().SetOrd(Instance, Value);
}
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value) {
  SetInt64Prop(Instance, NeedProp(Instance, PropName), Value);
}

Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkVariant});
  Variant v;
  PropInfo->Access().GetVariant(Instance, v);
  return v;
}
Variant GetVariantProp(TObject* Instance, const String& PropName) {
  return GetVariantProp(Instance, NeedProp(Instance, PropName));
}
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkVariant});
  PropInfo->Access().SetVariant(Instance, Value);
}
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value) {
  SetVariantProp(Instance, NeedProp(Instance, PropName), Value);
}

TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo, TClass MinClass) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkClass});
  TObject* o = PropInfo->Access().GetObject(Instance);
  // An object of another class is reported as null, not as an error, so null can also mean that
  // the property holds something else. Without MinClass whatever object is there is returned.
  if (o && MinClass && !o->InheritsFrom(MinClass)) return nullptr;
  return o;
}
TObject* GetObjectProp(TObject* Instance, const String& PropName, TClass MinClass) {
  return GetObjectProp(Instance, NeedProp(Instance, PropName), MinClass);
}
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkClass});
  PropInfo->Access().SetObject(Instance, Value);
}
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value) {
  SetObjectProp(Instance, NeedProp(Instance, PropName), Value);
}
TClass GetObjectPropClass(PPropInfo PropInfo) {
  NeedKind(PropInfo, {tkClass});
  // This is the class the property was declared with, not that of the object it holds now, so no
  // instance is needed. It is null when the type cannot resolve its class.
  return PropInfo->PropType()->ClassType();
}

TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkMethod});
  return PropInfo->Access().GetMethod(Instance);
}
TMethod GetMethodProp(TObject* Instance, const String& PropName) {
  return GetMethodProp(Instance, NeedProp(Instance, PropName));
}
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkMethod});
  PropInfo->Access().SetMethod(Instance, Value);
}
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value) {
  SetMethodProp(Instance, NeedProp(Instance, PropName), Value);
}

// Connects an event property to a published method known only by name. Both the lookup and the
// signature test come before the assignment, so a failure leaves the old handler in place.
void BindMethodProp(TObject* Instance, PPropInfo PropInfo, TObject* MethodOwner,
                    const String& MethodName) {
  NeedInstance(Instance);
  NeedKind(PropInfo, {tkMethod});
  // A missing owner is handled like a missing method and leads to the same exception.
  const TMethodEntry* m = MethodOwner ? MethodOwner->MethodAddress(MethodName) : nullptr;
  if (!m) throw EReadError("Method '%s' not found", {MethodName});
  const std::type_info* sig = PropInfo->PropType()->Signature();
  // The type_info objects are compared by value, because one type may have several such objects
  // across modules. An event type without a signature is refused, as there is nothing to compare
  // with.
  if (!sig || m->Signature() != *sig)
    throw EReadError("Method %s does not match the event %s of type %s",
                     {MethodName, PropInfo->Name(), PropInfo->PropType()->Name()});
  // The entry says which method to run and MethodOwner is the object to run it on, which may
  // differ from the Instance that has the event.
  PropInfo->Access().SetMethod(Instance, TMethod{m, MethodOwner});
}
