// Type information for published properties and methods, the class builder that describes a
// class's published interface, and generic property access by name.
//
// A class describes itself once, in its .cpp, in declaration order:
//
//   TClass TFoo::StaticClass() {
//     static TClass C = TClassBuilder<TFoo>("TFoo", TPersistent::StaticClass())
//         .Prop<&TFoo::Width, &TFoo::SetWidth>("Width", TypeInfoOf<Integer>()).Default(64)
//         .Prop<&TFoo::Align, &TFoo::SetAlign>("Align", TypeInfo_TAlign()).Default(alNone)
//         .Prop<&TFoo::Caption, &TFoo::SetCaption>("Caption", TypeInfoOf<String>())
//             .Stored(&TFoo::IsCaptionStored)
//         .Prop<&TFoo::OnClick, &TFoo::SetOnClick>("OnClick", TypeInfo_TNotifyEvent())
//         .Method<&TFoo::ButtonClick>("ButtonClick")
//         .Build();
//     return C;
//   }
//
// Getters are `T X() const` (or `const T& X() const`, or not const when they make what they
// answer on first read) or a data member; setters `void SetX(T)`
// (or `const T&`) or a data member; nullptr for an absent access (read-only or write-only).
// Modifiers (Default, NoDefault, Stored) apply to the property added last.
//   Declare<...>(...)  declares a property without publishing it; a descendant publishes it
//                      with Publish("Name").
//   Publish("Name")    publishes (or republishes) an ancestor's property, keeping its place;
//                      modifiers after it change the republished copy only.
//
// Property kinds and the C++ types behind them:
//   tkInteger, tkChar, tkWChar, tkEnumeration, tkSet   integral types, bool, enums, TSet<E>
//   tkInt64                                            64-bit integers
//   tkFloat                                            float, double, long double, TDateTime,
//                                                      Currency
//   tkLString, tkString (short, with a maximum length) String
//   tkWString                                          WideString
//   tkVariant                                          Variant
//   tkClass                                            pointer to a TObject descendant
//   tkMethod                                           std::function event type
//
// Names of properties, methods and enumeration identifiers compare without regard to case.
#pragma once

#include <functional>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/classes/object.h"
#include "platform/rtl/currency.h"

class Variant;

enum TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};
using TTypeKinds = TSet<TTypeKind>;
constexpr TTypeKinds tkAny = TTypeKinds::FromBits((uint64_t(1) << (tkDynArray + 1)) - 1);
constexpr TTypeKinds tkMethods = {tkMethod};
constexpr TTypeKinds tkProperties = tkAny - tkMethods - TTypeKinds{tkUnknown};

enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

LU_EXCEPTION_CLASS(EPropertyConvertError, Exception);

// The description of one type. Made once per type by the New*TypeInfo functions and never
// freed; compared by address (except class types: compare their ClassType()).
class TTypeInfo {
 public:
  TTypeKind Kind() const { return FKind; }
  String Name() const;

  // Ordinal kinds: the storage size and the range (an enumeration's range is its identifiers).
  TOrdType OrdType() const { return FOrdType; }
  Int64 MinValue() const { return FMinValue; }
  Int64 MaxValue() const { return FMaxValue; }
  // Enumerations: the identifiers, the first one has MinValue.
  const std::vector<String>& EnumNames() const { return FEnumNames; }
  // Sets: the element type.
  const TTypeInfo* CompType() const { return FCompType; }
  // Floats.
  TFloatType FloatType() const { return FFloatType; }
  // Short strings: the maximum length in bytes.
  Integer MaxLength() const { return FMaxLength; }
  // Classes: the declared class.
  TClass ClassType() const;
  // Methods: the handler's signature, as typeid of the function type.
  const std::type_info* Signature() const { return FSignature; }

 private:
  friend const TTypeInfo* NewTypeInfo(TTypeKind, const String&);
  friend const TTypeInfo* NewIntegerTypeInfo(const String&, TOrdType, Int64, Int64);
  friend const TTypeInfo* NewCharTypeInfo(const String&, TTypeKind, Int64);
  friend const TTypeInfo* NewEnumTypeInfo(const String&, std::vector<String>);
  friend const TTypeInfo* NewSetTypeInfo(const String&, const TTypeInfo*);
  friend const TTypeInfo* NewFloatTypeInfo(const String&, TFloatType);
  friend const TTypeInfo* NewShortStringTypeInfo(const String&, Integer);
  friend const TTypeInfo* NewClassTypeInfo(TClass);
  friend const TTypeInfo* NewClassTypeInfo(TClass (*)());
  friend const TTypeInfo* NewMethodTypeInfo(const String&, const std::type_info&);
  TTypeInfo() = default;

  TTypeKind FKind = tkUnknown;
  String FName;
  TOrdType FOrdType = otSLong;
  Int64 FMinValue = 0;
  Int64 FMaxValue = 0;
  std::vector<String> FEnumNames;
  const TTypeInfo* FCompType = nullptr;
  TFloatType FFloatType = ftDouble;
  Integer FMaxLength = 255;
  TClass FClass = nullptr;
  TClass (*FClassResolver)() = nullptr;
  const std::type_info* FSignature = nullptr;
};
using PTypeInfo = const TTypeInfo*;

// Makers of type information (each call makes a new one; keep it in a function-local static).
PTypeInfo NewTypeInfo(TTypeKind Kind, const String& Name);  // tkVariant, tkLString, tkWString...
PTypeInfo NewIntegerTypeInfo(const String& Name, TOrdType OrdType, Int64 MinValue,
                             Int64 MaxValue);  // tkInteger; tkInt64 when the range needs it
PTypeInfo NewCharTypeInfo(const String& Name, TTypeKind Kind, Int64 MaxValue);  // tkChar/tkWChar
PTypeInfo NewEnumTypeInfo(const String& Name, std::vector<String> Identifiers);
PTypeInfo NewSetTypeInfo(const String& Name, PTypeInfo ElementType);
PTypeInfo NewFloatTypeInfo(const String& Name, TFloatType FloatType);
PTypeInfo NewShortStringTypeInfo(const String& Name, Integer MaxLength);
PTypeInfo NewClassTypeInfo(TClass AClass);
// Resolved on first use, so that a class can have properties of its own class type.
PTypeInfo NewClassTypeInfo(TClass (*AResolver)());
PTypeInfo NewMethodTypeInfo(const String& Name, const std::type_info& Signature);

namespace lu_typinfo_detail {
template <class E>
struct TEventSig;
template <class Sig>
struct TEventSig<std::function<Sig>> {
  using Type = Sig;
};
}  // namespace lu_typinfo_detail

// The type information of an event type E = std::function<Sig>.
template <class E>
PTypeInfo NewEventTypeInfo(const String& Name) {
  return NewMethodTypeInfo(Name, typeid(typename lu_typinfo_detail::TEventSig<E>::Type));
}

// The dates share TDateTime's C++ type but have their own names.
PTypeInfo TypeInfo_TDate();
PTypeInfo TypeInfo_TTime();
PTypeInfo TypeInfo_TNotifyEvent();

// TypeInfoOf<T>() for the built-in types (named as the class library names them: Integer,
// Cardinal, SmallInt, ShortInt, Byte, Word, Int64, UInt64, Boolean, AnsiChar, WideChar, Char,
// Single, Double, Extended, TDateTime, Currency, String, WideString, Variant) and for pointers
// to TObject descendants.
template <class T>
struct TTypeInfoOf;
#define LU_BUILTIN_TYPEINFO(T) \
  template <>                  \
  struct TTypeInfoOf<T> {      \
    static PTypeInfo Get();    \
  }
LU_BUILTIN_TYPEINFO(Integer);
LU_BUILTIN_TYPEINFO(Cardinal);
LU_BUILTIN_TYPEINFO(SmallInt);
LU_BUILTIN_TYPEINFO(ShortInt);
LU_BUILTIN_TYPEINFO(Byte);
LU_BUILTIN_TYPEINFO(Word);
LU_BUILTIN_TYPEINFO(Int64);
LU_BUILTIN_TYPEINFO(UInt64);
LU_BUILTIN_TYPEINFO(bool);
LU_BUILTIN_TYPEINFO(char);
LU_BUILTIN_TYPEINFO(char16_t);
LU_BUILTIN_TYPEINFO(char32_t);
LU_BUILTIN_TYPEINFO(float);
LU_BUILTIN_TYPEINFO(double);
LU_BUILTIN_TYPEINFO(long double);
LU_BUILTIN_TYPEINFO(TDateTime);
LU_BUILTIN_TYPEINFO(Currency);
LU_BUILTIN_TYPEINFO(String);
LU_BUILTIN_TYPEINFO(WideString);
LU_BUILTIN_TYPEINFO(Variant);
#undef LU_BUILTIN_TYPEINFO
template <class T>
struct TTypeInfoOf<T*> {
  static PTypeInfo Get() {
    static PTypeInfo ti = NewClassTypeInfo(&T::StaticClass);
    return ti;
  }
};
template <class T>
PTypeInfo TypeInfoOf() {
  return TTypeInfoOf<T>::Get();
}

// Integer types whose values have identifiers (colours, charsets, cursors): streaming writes
// the identifier when there is one and reads either form.
using TIdentToInt = std::function<bool(const String& Ident, Integer& Int)>;
using TIntToIdent = std::function<bool(Integer Int, String& Ident)>;
struct TIdentMapEntry {
  Integer Value;
  const char* Name;
};
void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt AIdentToInt,
                           TIntToIdent AIntToIdent);
// Empty functions when the type has no identifiers.
TIdentToInt FindIdentToInt(PTypeInfo AIntegerType);
TIntToIdent FindIntToIdent(PTypeInfo AIntegerType);
// Look-ups in a map; identifiers compare without regard to case.
bool IdentToInt(const String& Ident, Integer& Int, std::span<const TIdentMapEntry> Map);
bool IntToIdent(Integer Int, String& Ident, std::span<const TIdentMapEntry> Map);

// A published method: its name, its handler signature and a type-erased caller.
class TMethodEntry {
 public:
  using TRawInvoker = void (*)();
  TMethodEntry(const String& AName, const std::type_info& ASignature, TRawInvoker AInvoker)
      : FName(AName), FSignature(&ASignature), FInvoker(AInvoker) {}
  const String& Name() const { return FName; }
  const std::type_info& Signature() const { return *FSignature; }
  TRawInvoker RawInvoker() const { return FInvoker; }
  template <class Sig>
  bool HasSignature() const {
    return *FSignature == typeid(Sig);
  }
  // Calls the method on Instance: Call<void(TObjFieldsInfo&)>(obj, info). Raises
  // EInvalidOperation when Sig is not the method's signature, EInvalidCast when Instance is
  // not of the method's class.
  template <class Sig, class... U>
  auto Call(TObject* Instance, U&&... Args) const;

 private:
  String FName;
  const std::type_info* FSignature;
  TRawInvoker FInvoker;
};

// A method bound to an instance, as an event property holds it. Code is nullptr when the
// event is empty or holds a handler that is not a published method.
struct TMethod {
  const TMethodEntry* Code = nullptr;
  TObject* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

namespace lu_typinfo_detail {
[[noreturn]] void RaiseSignatureMismatch(const String& MethodName);
[[noreturn]] void RaiseNoAccess(const String& PropName, bool Write);
[[noreturn]] void RaiseBadPropType(PTypeInfo Type);
[[noreturn]] void RaiseBadPropInstance(const String& PropName);

// The functor stored inside an event's std::function when it holds a published method, so
// that the event can tell which method it holds.
template <class Sig>
struct TBoundMethod;
template <class R, class... A>
struct TBoundMethod<R(A...)> {
  const TMethodEntry* Code;
  TObject* Data;
  R operator()(A... args) const {
    auto fn = reinterpret_cast<R (*)(TObject*, A...)>(Code->RawInvoker());
    return fn(Data, std::forward<A>(args)...);
  }
};

template <auto M>
struct TMethodThunk;
template <class C, class R, class... A, R (C::*M)(A...)>
struct TMethodThunk<M> {
  using Sig = R(A...);
  static R Call(TObject* self, A... args) {
    return (As<C>(self)->*M)(std::forward<A>(args)...);
  }
};
template <class C, class R, class... A, R (C::*M)(A...) const>
struct TMethodThunk<M> {
  using Sig = R(A...);
  static R Call(TObject* self, A... args) {
    return (As<C>(self)->*M)(std::forward<A>(args)...);
  }
};

template <class Sig>
struct TSigCall;
template <class R, class... A>
struct TSigCall<R(A...)> {
  template <class... U>
  static R Call(const TMethodEntry& e, TObject* self, U&&... args) {
    auto fn = reinterpret_cast<R (*)(TObject*, A...)>(e.RawInvoker());
    return fn(self, std::forward<U>(args)...);
  }
};
}  // namespace lu_typinfo_detail

template <class Sig, class... U>
auto TMethodEntry::Call(TObject* Instance, U&&... Args) const {
  if (!HasSignature<Sig>()) lu_typinfo_detail::RaiseSignatureMismatch(FName);
  return lu_typinfo_detail::TSigCall<Sig>::Call(*this, Instance, std::forward<U>(Args)...);
}

// Type-erased access to one property. Each operation exists for the C++ storage it names; the
// others raise EPropertyError "Invalid property type: %s".
class TPropAccess {
 public:
  virtual ~TPropAccess() = default;
  virtual bool CanRead() const = 0;
  virtual bool CanWrite() const = 0;
  virtual Int64 GetOrd(TObject* Instance) const;
  virtual void SetOrd(TObject* Instance, Int64 Value) const;
  virtual Extended GetFloat(TObject* Instance) const;
  virtual void SetFloat(TObject* Instance, Extended Value) const;
  virtual Currency GetCurr(TObject* Instance) const;
  virtual void SetCurr(TObject* Instance, Currency Value) const;
  virtual String GetStr(TObject* Instance) const;
  virtual void SetStr(TObject* Instance, const String& Value) const;
  virtual WideString GetWideStr(TObject* Instance) const;
  virtual void SetWideStr(TObject* Instance, const WideString& Value) const;
  virtual void GetVariant(TObject* Instance, Variant& Value) const;
  virtual void SetVariant(TObject* Instance, const Variant& Value) const;
  virtual TObject* GetObject(TObject* Instance) const;
  virtual void SetObject(TObject* Instance, TObject* Value) const;
  virtual TMethod GetMethod(TObject* Instance) const;
  virtual void SetMethod(TObject* Instance, const TMethod& Value) const;

 protected:
  explicit TPropAccess(PTypeInfo AType) : FType(AType) {}
  PTypeInfo FType;
};

// One published (or declared) property.
class TPropInfo {
 public:
  const String& Name() const { return FName; }
  PTypeInfo PropType() const { return FType; }
  // Its place in the class's declaration order (ancestors' properties first).
  Integer Index() const { return FIndex; }
  TClass DeclaringClass() const { return FClass; }
  bool Published() const { return FPublished; }
  bool CanRead() const { return FAccess->CanRead(); }
  bool CanWrite() const { return FAccess->CanWrite(); }
  // Ordinal and set defaults (a set's as its bit pattern); nodefault when HasDefault is false.
  bool HasDefault() const { return FHasDefault; }
  Int64 Default() const { return FDefault; }
  // The stored specifier: a constant, or a predicate on the instance. A write-only property is
  // never stored. The getter is not called.
  bool IsStored(TObject* Instance) const;
  bool StoredIsConstant() const { return !FStoredFn; }
  const TPropAccess& Access() const { return *FAccess; }

 private:
  friend class TClassBuilderBase;
  String FName;
  PTypeInfo FType = nullptr;
  Integer FIndex = -1;
  TClass FClass = nullptr;
  bool FPublished = true;
  bool FHasDefault = false;
  Int64 FDefault = 0;
  bool FStored = true;
  std::function<bool(TObject*)> FStoredFn;
  std::shared_ptr<const TPropAccess> FAccess;
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<PPropInfo>;

namespace lu_typinfo_detail {

template <class T>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {};
template <class T>
struct IsEvent : std::false_type {};
template <class Sig>
struct IsEvent<std::function<Sig>> : std::true_type {};

template <class T>
constexpr bool IsOrdinal =
    std::is_integral_v<T> || std::is_enum_v<T> || IsTSet<T>::value;
template <class T>
constexpr bool IsFloat = std::is_floating_point_v<T> || std::is_same_v<T, TDateTime>;

bool KindFitsStorage(TTypeKind Kind, int Storage);
enum { psOrd, psFloat, psCurr, psStr, psWideStr, psVariant, psObject, psMethod, psOther };
template <class T>
constexpr int StorageOf() {
  if constexpr (IsOrdinal<T>) return psOrd;
  else if constexpr (IsFloat<T>) return psFloat;
  else if constexpr (std::is_same_v<T, Currency>) return psCurr;
  else if constexpr (std::is_same_v<T, String>) return psStr;
  else if constexpr (std::is_same_v<T, WideString>) return psWideStr;
  else if constexpr (std::is_same_v<T, Variant>) return psVariant;
  else if constexpr (std::is_pointer_v<T>) return psObject;
  else if constexpr (IsEvent<T>::value) return psMethod;
  else return psOther;
}

Currency FloatToCurrChecked(Extended Value);
Extended CurrToExtended(Currency Value);
String TruncateShortString(PTypeInfo Type, const String& Value);

template <class C, class T>
class TPropAccessT final : public TPropAccess {
 public:
  using TGetter = std::function<T(const C*)>;
  using TSetter = std::function<void(C*, const T&)>;
  TPropAccessT(PTypeInfo AType, TGetter AGet, TSetter ASet, const String& AName)
      : TPropAccess(AType), FGet(std::move(AGet)), FSet(std::move(ASet)), FName(AName) {}
  bool CanRead() const override { return bool(FGet); }
  bool CanWrite() const override { return bool(FSet); }

  Int64 GetOrd(TObject* I) const override {
    if constexpr (IsOrdinal<T>) {
      T v = Get(I);
      if constexpr (IsTSet<T>::value) return static_cast<Int64>(v.Bits());
      // An AnsiChar is a byte 0..255, whatever the signedness of C++ char.
      else if constexpr (std::is_same_v<T, char>) return static_cast<unsigned char>(v);
      else return static_cast<Int64>(v);
    } else if constexpr (std::is_pointer_v<T>) {
      return static_cast<Int64>(reinterpret_cast<intptr_t>(static_cast<TObject*>(Get(I))));
    } else {
      return TPropAccess::GetOrd(I);
    }
  }
  void SetOrd(TObject* I, Int64 V) const override {
    if constexpr (IsOrdinal<T>) {
      if constexpr (IsTSet<T>::value) Set(I, T::FromBits(static_cast<uint64_t>(V)));
      else if constexpr (std::is_same_v<T, bool>) Set(I, V != 0);
      else Set(I, static_cast<T>(V));
    } else {
      TPropAccess::SetOrd(I, V);
    }
  }
  Extended GetFloat(TObject* I) const override {
    if constexpr (IsFloat<T>) return ToExt(Get(I));
    else if constexpr (std::is_same_v<T, Currency>) return CurrToExtended(Get(I));
    else return TPropAccess::GetFloat(I);
  }
  void SetFloat(TObject* I, Extended V) const override {
    if constexpr (std::is_same_v<T, TDateTime>) Set(I, TDateTime(static_cast<double>(V)));
    else if constexpr (IsFloat<T>) Set(I, static_cast<T>(V));
    else if constexpr (std::is_same_v<T, Currency>) Set(I, FloatToCurrChecked(V));
    else TPropAccess::SetFloat(I, V);
  }
  Currency GetCurr(TObject* I) const override {
    if constexpr (std::is_same_v<T, Currency>) return Get(I);
    else if constexpr (IsFloat<T>) return FloatToCurrChecked(ToExt(Get(I)));
    else return TPropAccess::GetCurr(I);
  }
  void SetCurr(TObject* I, Currency V) const override {
    if constexpr (std::is_same_v<T, Currency>) Set(I, V);
    else if constexpr (IsFloat<T>) SetFloat(I, CurrToExtended(V));
    else TPropAccess::SetCurr(I, V);
  }
  String GetStr(TObject* I) const override {
    if constexpr (std::is_same_v<T, String>) return Get(I);
    else return TPropAccess::GetStr(I);
  }
  void SetStr(TObject* I, const String& V) const override {
    if constexpr (std::is_same_v<T, String>) {
      if (FType->Kind() == tkString) Set(I, TruncateShortString(FType, V));
      else Set(I, V);
    } else {
      TPropAccess::SetStr(I, V);
    }
  }
  WideString GetWideStr(TObject* I) const override {
    if constexpr (std::is_same_v<T, WideString>) return Get(I);
    else return TPropAccess::GetWideStr(I);
  }
  void SetWideStr(TObject* I, const WideString& V) const override {
    if constexpr (std::is_same_v<T, WideString>) Set(I, V);
    else TPropAccess::SetWideStr(I, V);
  }
  void GetVariant(TObject* I, Variant& V) const override {
    if constexpr (std::is_same_v<T, Variant>) V = Get(I);
    else TPropAccess::GetVariant(I, V);
  }
  void SetVariant(TObject* I, const Variant& V) const override {
    if constexpr (std::is_same_v<T, Variant>) Set(I, V);
    else TPropAccess::SetVariant(I, V);
  }
  TObject* GetObject(TObject* I) const override {
    if constexpr (std::is_pointer_v<T>) return static_cast<TObject*>(Get(I));
    else return TPropAccess::GetObject(I);
  }
  void SetObject(TObject* I, TObject* V) const override {
    if constexpr (std::is_pointer_v<T>) {
      if (!V) {
        Set(I, nullptr);
      } else {
        T cast = dynamic_cast<T>(V);
        if (!cast) RaiseInvalidCast();
        Set(I, cast);
      }
    } else {
      TPropAccess::SetObject(I, V);
    }
  }
  TMethod GetMethod(TObject* I) const override {
    if constexpr (IsEvent<T>::value) {
      using Sig = typename TEventSig<T>::Type;
      T fn = Get(I);
      if (auto* b = fn.template target<TBoundMethod<Sig>>()) return TMethod{b->Code, b->Data};
      return TMethod{};
    } else {
      return TPropAccess::GetMethod(I);
    }
  }
  void SetMethod(TObject* I, const TMethod& V) const override {
    if constexpr (IsEvent<T>::value) {
      using Sig = typename TEventSig<T>::Type;
      if (!V.Code) {
        Set(I, T());
      } else {
        if (!V.Code->template HasSignature<Sig>()) RaiseSignatureMismatch(V.Code->Name());
        Set(I, T(TBoundMethod<Sig>{V.Code, V.Data}));
      }
    } else {
      TPropAccess::SetMethod(I, V);
    }
  }

 private:
  template <class X>
  static Extended ToExt(const X& v) {
    if constexpr (std::is_same_v<X, TDateTime>) return static_cast<Extended>(v.Value);
    else return static_cast<Extended>(v);
  }
  C* Cast(TObject* I) const {
    C* c = dynamic_cast<C*>(I);
    if (!c) RaiseBadPropInstance(FName);
    return c;
  }
  T Get(TObject* I) const {
    if (!FGet) RaiseNoAccess(FName, false);
    return FGet(Cast(I));
  }
  void Set(TObject* I, const T& V) const {
    if (!FSet) RaiseNoAccess(FName, true);
    FSet(Cast(I), V);
  }
  TGetter FGet;
  TSetter FSet;
  String FName;
};

template <class M>
struct TMemberValue;
template <class C, class R>
struct TMemberValue<R (C::*)() const> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};
// A getter that is not const (one that makes its object on first read).
template <class C, class R>
  requires(!std::is_void_v<R>)
struct TMemberValue<R (C::*)()> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};
template <class C, class A>
struct TMemberValue<void (C::*)(A)> {
  using Class = C;
  using Value = std::remove_cvref_t<A>;
};
template <class C, class V>
  requires(!std::is_function_v<V>)
struct TMemberValue<V C::*> {
  using Class = C;
  using Value = std::remove_cv_t<V>;
};

template <auto G, auto S>
struct TAccessorValue {
  static constexpr bool HasGetter = !std::is_same_v<decltype(G), std::nullptr_t>;
  static constexpr bool HasSetter = !std::is_same_v<decltype(S), std::nullptr_t>;
  static_assert(HasGetter || HasSetter, "a property needs a getter or a setter");
  using Type = typename std::conditional_t<HasGetter, TMemberValue<decltype(G)>,
                                           TMemberValue<decltype(S)>>::Value;
};

template <class P>
P CastCreateArg(TObject* AArg) {
  if (!AArg) return nullptr;
  P r = dynamic_cast<P>(AArg);
  if (!r) RaiseInvalidCast();
  return r;
}

template <class C>
TMetaClass::TFactory DefaultFactory() {
  if constexpr (std::is_abstract_v<C>) {
    return nullptr;
  } else if constexpr (requires { typename C::TCreateArg; }) {
    // A new-expression, not is_constructible: the base classes' destructors are protected.
    if constexpr (requires(typename C::TCreateArg a) { new C(a); })
      return [](TObject* a) -> TObject* {
        return new C(CastCreateArg<typename C::TCreateArg>(a));
      };
    else
      return nullptr;
  } else if constexpr (requires { new C(); }) {
    return [](TObject* a) -> TObject* {
      if (a) RaiseInvalidCast();
      return new C();
    };
  } else {
    return nullptr;
  }
}
}  // namespace lu_typinfo_detail

// The untyped part of the class builder.
class TClassBuilderBase {
 public:
  TClassBuilderBase(const TClassBuilderBase&) = delete;
  TClassBuilderBase& operator=(const TClassBuilderBase&) = delete;
  // Flattens the published list and answers the finished metaclass. Raises
  // EInvalidOperation for a description that cannot be right (a property published twice,
  // Publish of a name no ancestor declares, a modifier before any property).
  TClass Build();

 protected:
  TClassBuilderBase(const String& AName, TClass AParent, TMetaClass::TFactory AFactory);
  ~TClassBuilderBase();
  void AddProp(const String& AName, PTypeInfo AType, std::shared_ptr<const TPropAccess> AAccess,
               int AStorage, bool APublished);
  void PublishInherited(const String& AName);
  void SetLastDefault(Int64 AValue, bool AHas);
  void SetLastStored(bool AValue, std::function<bool(TObject*)> AFn);
  void AddMethod(const String& AName, const std::type_info& ASig,
                 TMethodEntry::TRawInvoker AInvoker);
  void SetFactory(TMetaClass::TFactory AFactory);

 private:
  TPropInfo* Last();
  TMetaClass* FClass;
  bool FBuilt = false;
};

template <class C>
class TClassBuilder : public TClassBuilderBase {
 public:
  TClassBuilder(const String& AName, TClass AParent)
      : TClassBuilderBase(AName, AParent, lu_typinfo_detail::DefaultFactory<C>()) {}

  // A published property over a getter and a setter (either may be nullptr).
  template <auto G, auto S>
  TClassBuilder& Prop(const String& AName, PTypeInfo AType) {
    AddMember<G, S>(AName, AType, true);
    return *this;
  }
  // A property declared here but published only by descendants that call Publish(AName).
  template <auto G, auto S>
  TClassBuilder& Declare(const String& AName, PTypeInfo AType) {
    AddMember<G, S>(AName, AType, false);
    return *this;
  }
  // A published property over functions (for computed or indexed access).
  template <class T>
  TClassBuilder& PropFn(const String& AName, PTypeInfo AType, std::function<T(const C*)> AGet,
                        std::function<void(C*, const T&)> ASet) {
    using namespace lu_typinfo_detail;
    AddProp(AName, AType,
            std::make_shared<TPropAccessT<C, T>>(AType, std::move(AGet), std::move(ASet), AName),
            StorageOf<T>(), true);
    return *this;
  }
  TClassBuilder& Publish(const String& AName) {
    PublishInherited(AName);
    return *this;
  }
  TClassBuilder& Default(Int64 AValue) {
    SetLastDefault(AValue, true);
    return *this;
  }
  template <class E>
    requires std::is_enum_v<E>
  TClassBuilder& Default(E AValue) {
    SetLastDefault(static_cast<Int64>(AValue), true);
    return *this;
  }
  template <class E>
  TClassBuilder& Default(TSet<E> AValue) {
    SetLastDefault(static_cast<Int64>(AValue.Bits()), true);
    return *this;
  }
  TClassBuilder& Default(bool AValue) {
    SetLastDefault(AValue ? 1 : 0, true);
    return *this;
  }
  TClassBuilder& Default(int AValue) { return Default(static_cast<Int64>(AValue)); }
  TClassBuilder& NoDefault() {
    SetLastDefault(0, false);
    return *this;
  }
  TClassBuilder& Stored(bool AValue) {
    SetLastStored(AValue, nullptr);
    return *this;
  }
  template <class D>
  TClassBuilder& Stored(bool (D::*APredicate)() const) {
    SetLastStored(true, [APredicate](TObject* o) { return (As<D>(o)->*APredicate)(); });
    return *this;
  }
  TClassBuilder& StoredFn(std::function<bool(const C*)> APredicate) {
    SetLastStored(true, [APredicate](TObject* o) { return APredicate(As<C>(o)); });
    return *this;
  }
  // A published method, bound by name from form texts.
  template <auto M>
  TClassBuilder& Method(const String& AName) {
    using Thunk = lu_typinfo_detail::TMethodThunk<M>;
    AddMethod(AName, typeid(typename Thunk::Sig),
              reinterpret_cast<TMethodEntry::TRawInvoker>(&Thunk::Call));
    return *this;
  }
  // A class that is never instantiated through its metaclass.
  TClassBuilder& Abstract() {
    SetFactory(nullptr);
    return *this;
  }

 private:
  template <auto G, auto S>
  void AddMember(const String& AName, PTypeInfo AType, bool APublished) {
    using namespace lu_typinfo_detail;
    using Acc = TAccessorValue<G, S>;
    using T = typename Acc::Type;
    static_assert(StorageOf<T>() != psOther, "no property kind for this C++ type");
    typename TPropAccessT<C, T>::TGetter get;
    typename TPropAccessT<C, T>::TSetter set;
    if constexpr (Acc::HasGetter) {
      if constexpr (std::is_member_object_pointer_v<decltype(G)>)
        get = [](const C* c) -> T { return c->*G; };
      else if constexpr (std::is_invocable_v<decltype(G), const C*>)
        get = [](const C* c) -> T { return (c->*G)(); };
      else  // a getter that is not const; the instance is never a const object
        get = [](const C* c) -> T { return (const_cast<C*>(c)->*G)(); };
    }
    if constexpr (Acc::HasSetter) {
      if constexpr (std::is_member_object_pointer_v<decltype(S)>)
        set = [](C* c, const T& v) { c->*S = v; };
      else
        set = [](C* c, const T& v) { (c->*S)(v); };
    }
    AddProp(AName, AType,
            std::make_shared<TPropAccessT<C, T>>(AType, std::move(get), std::move(set), AName),
            StorageOf<T>(), APublished);
  }
};

// ---- generic access ----------------------------------------------------------------------
// Look-ups answer nullptr when there is no such published property (or it is not of one of
// AKinds). The name forms of the accessors raise EPropertyError "Property %s does not exist".
// A kind mismatch raises EPropertyError "Invalid property type: %s" (the type's name); a
// missing access raises EPropertyError "Property %s is read-only" / "Property %s is write-only".
PPropInfo GetPropInfo(const TObject* Instance, const String& PropName, TTypeKinds AKinds = tkAny);
PPropInfo GetPropInfo(TClass AClass, const String& PropName, TTypeKinds AKinds = tkAny);
// The published properties of the kinds given, sorted by name (without regard to case) or in
// declaration order.
TPropList GetPropList(TClass AClass, TTypeKinds AKinds = tkAny, bool SortList = true);
TPropList GetPropList(const TObject* Instance, TTypeKinds AKinds = tkAny, bool SortList = true);
// All published properties in declaration order.
TPropList GetPropInfos(TClass AClass);

bool IsPublishedProp(const TObject* Instance, const String& PropName);
bool IsPublishedProp(TClass AClass, const String& PropName);
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind TypeKind);
bool PropIsType(TClass AClass, const String& PropName, TTypeKind TypeKind);
TTypeKind PropType(const TObject* Instance, const String& PropName);
TTypeKind PropType(TClass AClass, const String& PropName);
bool IsStoredProp(TObject* Instance, PPropInfo PropInfo);
bool IsStoredProp(TObject* Instance, const String& PropName);

// Ordinals: integer, character, enumeration, set (bit pattern), Int64; a class property reads
// as its object's address. Enumeration and character values out of the type's range raise
// ERangeError "Range check error"; set bits outside the element range are dropped.
Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo);
Int64 GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value);
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value);

// Enumerations by identifier; an unknown identifier raises EPropertyConvertError
// "Invalid property element: %s".
String GetEnumProp(TObject* Instance, PPropInfo PropInfo);
String GetEnumProp(TObject* Instance, const String& PropName);
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value);

// Sets as text: "a,b" (or "[a,b]" with Brackets); reading accepts either, spaces allowed.
String GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets = false);
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets = false);
void SetSetProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetSetProp(TObject* Instance, const String& PropName, const String& Value);
String SetToString(PTypeInfo SetType, Int64 Value, bool Brackets = false);
String SetToString(PPropInfo PropInfo, Int64 Value, bool Brackets = false);
Int64 StringToSet(PTypeInfo SetType, const String& Value);
Int64 StringToSet(PPropInfo PropInfo, const String& Value);

// Strings: the 8-bit and wide kinds convert into each other (UTF-8 / UTF-16). A short
// string keeps at most its maximum length in bytes.
String GetStrProp(TObject* Instance, PPropInfo PropInfo);
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);
WideString GetWideStrProp(TObject* Instance, PPropInfo PropInfo);
WideString GetWideStrProp(TObject* Instance, const String& PropName);
void SetWideStrProp(TObject* Instance, PPropInfo PropInfo, const WideString& Value);
void SetWideStrProp(TObject* Instance, const String& PropName, const WideString& Value);

// Floats of every float type (a Currency converts with banker's rounding; out of its range
// raises EConvertError as FloatToCurr does). The Curr forms are exact for Currency.
Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo);
Extended GetFloatProp(TObject* Instance, const String& PropName);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value);
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value);
Currency GetCurrProp(TObject* Instance, PPropInfo PropInfo);
void SetCurrProp(TObject* Instance, PPropInfo PropInfo, Currency Value);

// 64-bit integers (integer properties too).
Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo);
Int64 GetInt64Prop(TObject* Instance, const String& PropName);
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value);
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value);

// Variants (include platform/rtl/variant.h to call these).
Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo);
Variant GetVariantProp(TObject* Instance, const String& PropName);
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value);
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value);

// Objects. GetObjectProp answers nullptr when the object is not of MinClass. SetObjectProp
// raises EInvalidCast "Invalid class typecast" for an object not of the declared class.
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo, TClass MinClass = nullptr);
TObject* GetObjectProp(TObject* Instance, const String& PropName, TClass MinClass = nullptr);
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);
TClass GetObjectPropClass(PPropInfo PropInfo);

// Events. SetMethodProp raises EPropertyError "Method %s does not match the event type" when
// the method's signature differs from the event's.
TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo);
TMethod GetMethodProp(TObject* Instance, const String& PropName);
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value);
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value);
// Binds the event to the published method MethodName of MethodOwner (a form binding
// "OnClick = FormClose"). Raises EReadError "Method '%s' not found" when MethodOwner publishes
// no such method and EReadError "Method %s does not match the event %s of type %s" when the
// signatures differ.
void BindMethodProp(TObject* Instance, PPropInfo PropInfo, TObject* MethodOwner,
                    const String& MethodName);
// An event of type E bound to a published method of Instance (raises EInvalidOperation when
// there is no such method or its signature differs).
template <class E>
E MethodToEvent(TObject* Instance, const String& MethodName);

// Enumeration identifiers (Boolean: False/True). GetEnumName answers '' out of range;
// GetEnumValue answers -1 for an unknown identifier.
String GetEnumName(PTypeInfo TypeInfo, Int64 Value);
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name);

// Case-insensitive comparison of identifiers (ASCII letters only fold).
bool SameIdent(const String& A, const String& B);

template <class E>
E MethodToEvent(TObject* Instance, const String& MethodName) {
  using Sig = typename lu_typinfo_detail::TEventSig<E>::Type;
  const TMethodEntry* m = Instance ? Instance->MethodAddress(MethodName) : nullptr;
  if (!m) throw EInvalidOperation("Method '" + MethodName + "' not found");
  if (!m->HasSignature<Sig>()) lu_typinfo_detail::RaiseSignatureMismatch(MethodName);
  return E(lu_typinfo_detail::TBoundMethod<Sig>{m, Instance});
}
