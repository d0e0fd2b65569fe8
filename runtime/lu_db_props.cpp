#include "runtime/lu_db_props.h"

#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "platform/classes/component.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "runtime/lu_db_value.h"
#include "runtime/lu_rtm.h"
#include "runtime/lu_str.h"

// ---- object reference ids -------------------------------------------------------------------

namespace {

// Hands out ids for objects and forgets a component's id when the component is freed (it asks
// each component it names for free notification). It lives as long as the process: components
// freed at any time, also after the units are finalized, still reach it.
class TObjectRefRegistry : public TComponent {
 public:
  TObjectRefRegistry() : TComponent(nullptr) {}

  Integer IdOf(TObject* AObject) {
    auto* component = dynamic_cast<TComponent*>(AObject);
    auto it = FIds.find(AObject);
    if (it != FIds.end()) {
      TEntry& e = FEntries[it->second];
      // An untracked entry at this address belonged to an object that is gone (or is this
      // non-component); a component found there gets a fresh, tracked id.
      if (!component || e.Tracked) return it->second;
      FEntries.erase(it->second);
      FIds.erase(it);
    }
    if (FNextId == INT32_MAX) FNextId = 1;  // practically unreachable; never hands out 0
    Integer id = FNextId++;
    FIds[AObject] = id;
    FEntries[id] = TEntry{AObject, component != nullptr};
    if (component) component->FreeNotification(this);
    return id;
  }

  TObject* ObjectOf(Integer Id) const {
    auto it = FEntries.find(Id);
    if (it == FEntries.end() || !it->second.Tracked) return nullptr;
    return it->second.Object;
  }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    auto it = FIds.find(AComponent);
    if (it == FIds.end()) return;
    FEntries.erase(it->second);
    FIds.erase(it);
  }

 private:
  struct TEntry {
    TObject* Object;
    bool Tracked;  // a component: dropped when freed, so it may be looked up
  };
  std::unordered_map<TObject*, Integer> FIds;
  std::unordered_map<Integer, TEntry> FEntries;
  Integer FNextId = 1;
};

TObjectRefRegistry& RefRegistry() {
  // Deliberately never freed (see the class comment); it stays reachable through this pointer.
  static TObjectRefRegistry* registry = New<TObjectRefRegistry>();
  return *registry;
}

}  // namespace

Integer ObjectToRefId(TObject* AObject) {
  if (!AObject) return 0;
  return RefRegistry().IdOf(AObject);
}

TObject* RefIdToObject(Integer Id) {
  if (Id == 0) return nullptr;
  return RefRegistry().ObjectOf(Id);
}

// ---- the type map ---------------------------------------------------------------------------

namespace {

// The identifiers of a set's element type, joined with ";" (numbers for an integer range).
String SetElementNames(PTypeInfo SetType) {
  PTypeInfo element = SetType->CompType();
  String result;
  if (!element) return result;
  for (Int64 v = element->MinValue(); v <= element->MaxValue(); ++v) {
    String name = element->Kind() == tkEnumeration ? GetEnumName(element, v) : IntToStr(v);
    result = v == element->MinValue() ? name : result + ";" + name;
  }
  return result;
}

// A set whose bit pattern needs more than 32 bits, and an integer type whose range does not fit
// a signed 32-bit value, move as 64-bit values so that nothing is cut.
bool SetNeedsInt64(PTypeInfo SetType) {
  PTypeInfo element = SetType->CompType();
  return element && element->MaxValue() > 31;
}
bool IntegerNeedsInt64(PTypeInfo IntType) {
  return IntType->MinValue() < INT32_MIN || IntType->MaxValue() > INT32_MAX;
}

}  // namespace

void MapPropType(PPropInfo PropInfo, Integer StrLength, const String& BlobProps,
                 TzoPropInfo& Info) {
  Info = TzoPropInfo();
  if (!PropInfo) return;
  PTypeInfo type = PropInfo->PropType();
  Info.ReadOnly = !PropInfo->CanWrite();
  switch (type->Kind()) {
    case tkInteger:
      Info.DataType = IntegerNeedsInt64(type) ? ftLargeint : ftInteger;
      break;
    case tkChar:
      Info.DataType = ftString;
      Info.Size = 1;
      break;
    case tkEnumeration:
      Info.DataType = SameText(type->Name(), "boolean") ? ftBoolean : ftInteger;
      break;
    case tkFloat:
      if (SameText(type->Name(), "TDate"))
        Info.DataType = ftDate;
      else if (SameText(type->Name(), "TTime"))
        Info.DataType = ftTime;
      else if (SameText(type->Name(), "TDateTime"))
        Info.DataType = ftDateTime;
      else
        Info.DataType = ftFloat;
      break;
    case tkString:
      Info.DataType = ftString;
      Info.Size = type->MaxLength();
      break;
    case tkSet:
      Info.DataType = SetNeedsInt64(type) ? ftLargeint : ftInteger;
      Info.ClassKind = pckSet;
      Info.Elements = SetElementNames(type);
      break;
    case tkClass: {
      TClass cls = GetObjectPropClass(PropInfo);
      Info.DataType = ftInteger;
      if (cls && cls->InheritsFrom(TStrings::StaticClass())) {
        Info.DataType = ftMemo;
        Info.ClassKind = pckStrings;
      } else if (cls && cls->InheritsFrom(TBitmap::StaticClass())) {
        Info.DataType = ftGraphic;
        Info.ClassKind = pckBitmap;
      } else if (cls && cls->InheritsFrom(TComponent::StaticClass())) {
        Info.ClassKind = pckComponent;
      }
      break;
    }
    case tkWChar:
      Info.DataType = ftWideString;
      Info.Size = 2;
      break;
    case tkLString:
      Info.DataType = ContainsItem(BlobProps, PropInfo->Name(), ';') ? ftMemo : ftString;
      Info.Size = StrLength;
      break;
    case tkWString:
      Info.DataType = ContainsItem(BlobProps, PropInfo->Name(), ';') ? ftMemo : ftWideString;
      Info.Size = 2 * StrLength;
      break;
    case tkVariant:
      Info.DataType = ftVariant;
      break;
    case tkInt64:
      Info.DataType = ftLargeint;
      break;
    default:
      Info.DataType = ftUnknown;
      break;
  }
}

// ---- TzoPropAccessor ------------------------------------------------------------------------

namespace {

// The content of an object property in a stream: a string list's lines, a bitmap's file
// bytes. An empty bitmap has no bytes (its value is NULL), and no bytes empty it again.
void SaveObjectToStream(TObject* AObject, Byte ClassKind, TStream* Stream) {
  if (ClassKind == pckStrings) {
    static_cast<TStrings*>(AObject)->SaveToStream(Stream);
    return;
  }
  auto* bitmap = static_cast<TBitmap*>(AObject);
  if (!bitmap->Empty()) bitmap->SaveToStream(Stream);
}

void LoadObjectFromStream(TObject* AObject, Byte ClassKind, TStream* Stream) {
  if (ClassKind == pckStrings) {
    static_cast<TStrings*>(AObject)->LoadFromStream(Stream);
    return;
  }
  auto* bitmap = static_cast<TBitmap*>(AObject);
  if (Stream->Size() == 0)
    bitmap->SetSize(0, 0);
  else
    bitmap->LoadFromStream(Stream);
}

// A value that does not fit the property's type: named with the value and the type.
[[noreturn]] void RaiseOutOfRange(const String& ValueText, PTypeInfo Type) {
  throw EConvertError(SValueOutOfRange, {ValueText, Type->Name()});
}

// Integers and 64-bit integers are checked against their type's range, so that a value never
// wraps into a narrower property.
void CheckOrdinalRange(PTypeInfo Type, Int64 Value) {
  if (Value < Type->MinValue() || Value > Type->MaxValue()) RaiseOutOfRange(IntToStr(Value), Type);
}

// The bits a set property can hold.
uint64_t SetMask(PTypeInfo SetType) {
  PTypeInfo element = SetType->CompType();
  if (!element) return 0;
  Int64 top = element->MaxValue();
  return top >= 63 ? ~uint64_t(0) : ((uint64_t(1) << (top + 1)) - 1);
}

}  // namespace

TClass TzoPropAccessor::StaticClass() {
  static TClass C =
      TClassBuilder<TzoPropAccessor>("TzoPropAccessor", TPersistent::StaticClass()).Build();
  return C;
}

TzoPropAccessor::TzoPropAccessor(TObject* AInstance, const String& APropName)
    : FInstance(AInstance), FPropName(APropName) {
  FPropValue.reset(New<TzoUniValue>(false, true));
  FPropInfo = AInstance ? GetPropInfo(AInstance, APropName) : nullptr;
  FExists = FPropInfo != nullptr;
  if (!FExists) return;
  TzoPropInfo info;
  MapPropType(FPropInfo, 1024, String(), info);
  FDataType = info.DataType;
  FReadOnly = info.ReadOnly;
  FElements = info.Elements;
  FClassKind = info.ClassKind;
  FPropValue->SetDataType(FDataType);
}

TzoPropAccessor::~TzoPropAccessor() = default;

void TzoPropAccessor::RaiseNotAvailable() const { throw EluError(SValueNotAvailable); }

void TzoPropAccessor::CheckExists() const {
  if (!FExists) RaiseNotAvailable();
}

namespace {

// Leaves the working value empty and typed with the mapped type after every operation,
// whatever an assignment made of its type on the way.
class TValueReset {
 public:
  TValueReset(TzoUniValue* AValue, TFieldType AType) : FValue(AValue), FType(AType) {}
  ~TValueReset() {
    try {
      FValue->Clear();
      FValue->SetDataType(FType);
    } catch (...) {
      // Clearing and retyping an empty value cannot fail; never let it mask the real error.
    }
  }
  TValueReset(const TValueReset&) = delete;
  TValueReset& operator=(const TValueReset&) = delete;

 private:
  TzoUniValue* FValue;
  TFieldType FType;
};

}  // namespace

void TzoPropAccessor::Load() {
  CheckExists();
  TzoUniValue& v = *FPropValue;
  v.Clear();
  v.SetDataType(FDataType);
  if (!FPropInfo->CanRead()) return;
  PTypeInfo type = FPropInfo->PropType();
  switch (type->Kind()) {
    case tkInteger: {
      Int64 ord = GetOrdProp(FInstance, FPropInfo);
      if (FDataType == ftLargeint)
        v.SetAsLargeInt(ord);
      else
        v.SetAsInteger(static_cast<Integer>(ord));
      break;
    }
    case tkChar: {
      // One byte; #0 is the empty text.
      Int64 ord = GetOrdProp(FInstance, FPropInfo);
      v.SetAsString(ord == 0 ? String() : String(1, static_cast<char>(ord)));
      break;
    }
    case tkWChar: {
      Int64 ord = GetOrdProp(FInstance, FPropInfo);
      v.SetAsString(ord == 0 ? String() : CharToUTF8(static_cast<Char>(ord)));
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
      v.SetAsString(GetStrProp(FInstance, FPropInfo));
      break;
    case tkEnumeration: {
      Int64 ord = GetOrdProp(FInstance, FPropInfo);
      if (FDataType == ftBoolean)
        v.SetAsBoolean(ord != 0);
      else
        v.SetAsInteger(static_cast<Integer>(ord));
      break;
    }
    case tkSet: {
      // The bit pattern; up to 32 elements it is the 32 bits of an Integer.
      uint64_t bits = static_cast<uint64_t>(GetOrdProp(FInstance, FPropInfo));
      if (FDataType == ftLargeint)
        v.SetAsLargeInt(static_cast<Int64>(bits));
      else
        v.SetAsInteger(static_cast<Integer>(static_cast<uint32_t>(bits)));
      break;
    }
    case tkFloat: {
      Extended x = GetFloatProp(FInstance, FPropInfo);
      if (std::isfinite(x) && std::fabs(x) > static_cast<Extended>(DBL_MAX))
        RaiseOutOfRange(FloatToStr(x), type);
      v.SetAsFloat(static_cast<Double>(x));
      break;
    }
    case tkClass: {
      TObject* obj = GetObjectProp(FInstance, FPropInfo);
      if (FClassKind == pckStrings || FClassKind == pckBitmap) {
        if (!obj) break;
        TMemoryStream stream;
        SaveObjectToStream(obj, FClassKind, &stream);
        stream.SetPosition(0);
        v.LoadFromStream(&stream);
      } else {
        v.SetAsInteger(ObjectToRefId(obj));
      }
      break;
    }
    case tkVariant:
      v.SetAsVariant(GetVariantProp(FInstance, FPropInfo));
      break;
    case tkInt64:
      v.SetAsLargeInt(GetInt64Prop(FInstance, FPropInfo));
      break;
    default:
      break;
  }
}

void TzoPropAccessor::Store() {
  TValueReset reset(FPropValue.get(), FDataType);
  CheckExists();
  if (!FPropInfo->CanWrite()) throw EluError(SReadOnlyProperty, {FPropName});
  TzoUniValue& v = *FPropValue;
  PTypeInfo type = FPropInfo->PropType();
  switch (type->Kind()) {
    case tkInteger: {
      Int64 ord = FDataType == ftLargeint ? v.AsLargeInt() : v.AsInteger();
      CheckOrdinalRange(type, ord);
      SetOrdProp(FInstance, FPropInfo, ord);
      break;
    }
    case tkChar: {
      // The first byte of the text; #0 for ''.
      String s = v.AsString();
      SetOrdProp(FInstance, FPropInfo, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
      break;
    }
    case tkWChar: {
      // The first character of the text; #0 for ''.
      String s = v.AsString();
      Char c = 0;
      if (!s.empty()) DecodeChar(s, 0, c);
      if (static_cast<Int64>(c) > type->MaxValue())
        RaiseOutOfRange(IntToStr(static_cast<Int64>(c)), type);
      SetOrdProp(FInstance, FPropInfo, static_cast<Int64>(c));
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
      SetStrProp(FInstance, FPropInfo, v.AsString());
      break;
    case tkEnumeration:
      if (FDataType == ftBoolean)
        SetOrdProp(FInstance, FPropInfo, v.AsBoolean() ? 1 : 0);
      else
        SetOrdProp(FInstance, FPropInfo, v.AsInteger());
      break;
    case tkSet: {
      uint64_t bits = FDataType == ftLargeint
                          ? static_cast<uint64_t>(v.AsLargeInt())
                          : static_cast<uint64_t>(static_cast<uint32_t>(v.AsInteger()));
      // Bits beyond the element range would be dropped without a word; refuse them.
      if (bits & ~SetMask(type)) RaiseOutOfRange(IntToStr(static_cast<Int64>(bits)), type);
      SetOrdProp(FInstance, FPropInfo, static_cast<Int64>(bits));
      break;
    }
    case tkFloat:
      SetFloatProp(FInstance, FPropInfo, v.AsFloat());
      break;
    case tkClass: {
      if (FClassKind == pckStrings || FClassKind == pckBitmap) {
        TObject* obj = GetObjectProp(FInstance, FPropInfo);
        if (!obj) break;
        // A blob value gives its bytes; any other (an assigned text) its text, without the
        // terminator its buffer keeps.
        TMemoryStream stream;
        if (IsBlobType(v.DataType())) {
          v.SaveToStream(&stream);
        } else {
          String text = v.AsString();
          if (!text.empty()) stream.WriteBuffer(text.data(), Length(text));
        }
        stream.SetPosition(0);
        LoadObjectFromStream(obj, FClassKind, &stream);
      } else if (FClassKind == pckComponent) {
        Integer id = v.AsInteger();
        TObject* obj = RefIdToObject(id);
        TClass declared = GetObjectPropClass(FPropInfo);
        if (id != 0 && (!obj || (declared && !obj->InheritsFrom(declared))))
          throw EluError(SInvalidObjectRef,
                         {id, FPropName, declared ? declared->ClassName() : String("TObject")});
        SetObjectProp(FInstance, FPropInfo, obj);
      }
      // Any other object property is not written: an id says nothing about its content.
      break;
    }
    case tkVariant:
      SetVariantProp(FInstance, FPropInfo, v.AsVariant());
      break;
    case tkInt64: {
      Int64 value = v.AsLargeInt();
      CheckOrdinalRange(type, value);
      SetInt64Prop(FInstance, FPropInfo, value);
      break;
    }
    default:
      break;
  }
}

Integer TzoPropAccessor::GetAsInteger() {
  TValueReset reset(FPropValue.get(), FDataType);
  Load();
  return FPropValue->AsInteger();
}

String TzoPropAccessor::GetAsString() {
  TValueReset reset(FPropValue.get(), FDataType);
  Load();
  return FPropValue->AsString();
}

Double TzoPropAccessor::GetAsFloat() {
  TValueReset reset(FPropValue.get(), FDataType);
  Load();
  return FPropValue->AsFloat();
}

Variant TzoPropAccessor::GetAsVariant() {
  TValueReset reset(FPropValue.get(), FDataType);
  Load();
  return FPropValue->AsVariant();
}

Int64 TzoPropAccessor::GetAsLargeInt() {
  TValueReset reset(FPropValue.get(), FDataType);
  Load();
  return FPropValue->AsLargeInt();
}

void TzoPropAccessor::SetAsInteger(Integer Value) {
  TValueReset reset(FPropValue.get(), FDataType);
  CheckExists();
  if (!FPropInfo->CanWrite()) throw EluError(SReadOnlyProperty, {FPropName});
  FPropValue->SetAsInteger(Value);
  Store();
}

bool TzoPropAccessor::IsEmpty() {
  CheckExists();
  if (!FPropInfo->CanRead()) return false;
  switch (FPropInfo->PropType()->Kind()) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
    case tkChar:
    case tkWChar:
      return GetOrdProp(FInstance, FPropInfo) == 0;
    case tkString:
    case tkLString:
    case tkWString:
      return GetStrProp(FInstance, FPropInfo).empty();
    case tkFloat:
      return GetFloatProp(FInstance, FPropInfo) == 0;
    case tkVariant: {
      Variant value = GetVariantProp(FInstance, FPropInfo);
      return value.IsNull() || value.IsEmpty();
    }
    case tkInt64:
      return GetInt64Prop(FInstance, FPropInfo) == 0;
    default:
      return false;
  }
}

void TzoPropAccessor::Assign(TPersistent* Source) {
  if (auto* value = dynamic_cast<TzoUniValue*>(Source)) {
    TValueReset reset(FPropValue.get(), FDataType);
    CheckExists();
    if (!FPropInfo->CanWrite()) throw EluError(SReadOnlyProperty, {FPropName});
    // The working value takes the source with its type; Store then reads it in the property's
    // kind, so a text written into an integer property parses (and fails before anything is
    // written).
    FPropValue->Assign(value);
    Store();
    return;
  }
  if (auto* other = dynamic_cast<TzoPropAccessor*>(Source)) {
    TValueReset reset(FPropValue.get(), FDataType);
    CheckExists();
    if (!FPropInfo->CanWrite()) throw EluError(SReadOnlyProperty, {FPropName});
    {
      TValueReset otherReset(other->FPropValue.get(), other->FDataType);
      other->Load();
      FPropValue->Assign(other->FPropValue.get());
    }
    Store();
    return;
  }
  TPersistent::Assign(Source);
}

void TzoPropAccessor::AssignTo(TPersistent* Dest) {
  TValueReset reset(FPropValue.get(), FDataType);
  Load();
  Dest->Assign(FPropValue.get());
}

// ---- by name and by path --------------------------------------------------------------------

Integer GetPropAsInteger(TObject* Instance, const String& PropName) {
  if (!Instance || !GetPropInfo(Instance, PropName)) return 0;
  TOwnedPtr<TzoPropAccessor> accessor(New<TzoPropAccessor>(Instance, PropName));
  return accessor->GetAsInteger();
}

void SetPropAsInteger(TObject* Instance, const String& PropName, Integer Value) {
  if (!Instance || !GetPropInfo(Instance, PropName)) return;
  TOwnedPtr<TzoPropAccessor> accessor(New<TzoPropAccessor>(Instance, PropName));
  accessor->SetAsInteger(Value);
}

TObject* ResolvePropertyPath(TObject* Root, const String& Path) {
  if (Path.empty() || !Root) return Root;
  TObject* current = Root;
  size_t start = 0;
  while (true) {
    size_t dot = Path.find('.', start);
    String name = Path.substr(start, dot == String::npos ? String::npos : dot - start);
    PPropInfo p = GetPropInfo(current, name);
    if (!p || p->PropType()->Kind() != tkClass || !p->CanRead()) return nullptr;
    current = GetObjectProp(current, p);
    if (!current) return nullptr;
    if (dot == String::npos) return current;
    start = dot + 1;
  }
}

// ---- what an object publishes about its fields ----------------------------------------------

bool GetObjFieldsInfo(TObject* AObject, TObjFieldsInfo& Info) {
  Info = TObjFieldsInfo();
  if (!AObject) return false;
  const TMethodEntry* method = AObject->MethodAddress("_GetObjFieldsInfo");
  if (!method) return false;
  method->Call<TGetObjFieldsInfoMethod>(AObject, Info);
  return true;
}

namespace {

// The item of To at the place Name has in From (ignoring case); Name itself when it is not
// there or To has no non-empty item at that place.
String MapListedName(const String& From, const String& To, const String& Name) {
  Integer index = IndexOfItem(From, Name, ';');
  if (index < 0 || index >= ItemCount(To, ';')) return Name;
  String mapped = GetItem(To, index, ';');
  return mapped.empty() ? Name : mapped;
}

}  // namespace

String PropNameToFieldName(TObject* AObject, const String& PropName) {
  TObjFieldsInfo info;
  if (!GetObjFieldsInfo(AObject, info)) return PropName;
  return MapListedName(info.PropNames, info.FieldNames, PropName);
}

String FieldNameToPropName(TObject* AObject, const String& FieldName) {
  TObjFieldsInfo info;
  if (!GetObjFieldsInfo(AObject, info)) return FieldName;
  return MapListedName(info.FieldNames, info.PropNames, FieldName);
}

bool IsPropEmpty(TObject* AObject, const String& PropName) {
  TObjFieldsInfo info;
  if (!GetObjFieldsInfo(AObject, info)) return false;
  if (!ContainsItem(info.NullWhenEmpty, PropName, ';')) return false;
  PPropInfo p = GetPropInfo(AObject, PropName);
  if (!p || !p->CanRead()) return false;
  switch (p->PropType()->Kind()) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
    case tkChar:
    case tkWChar:
      return GetOrdProp(AObject, p) == 0;
    case tkString:
    case tkLString:
    case tkWString:
      return GetStrProp(AObject, p).empty();
    case tkFloat:
      return GetFloatProp(AObject, p) == 0;
    case tkVariant:
      return GetVariantProp(AObject, p).IsNull();
    default:
      return false;
  }
}

// ---- field definitions from properties ------------------------------------------------------

String InitFieldDefsFromProps(TFieldDefs* FieldDefs, TClass AClass, TObject* AObject,
                              TStrings* SetElementFields, TStrings* SetFields, bool ExpandSets,
                              Integer StrLength, const String& BlobProps) {
  TPropList props = GetPropList(AClass, tkProperties, true);
  String result;
  FieldDefs->BeginUpdate();
  try {
    FieldDefs->Clear();
    for (PPropInfo p : props) {
      String fieldName = AObject ? PropNameToFieldName(AObject, p->Name()) : p->Name();
      TzoPropInfo info;
      MapPropType(p, StrLength, BlobProps, info);
      auto markReadOnly = [&](TFieldDef* def) {
        if (info.ReadOnly) def->SetAttributes(def->Attributes() + TFieldAttributes{faReadonly});
      };
      if (p->PropType()->Kind() == tkSet && ExpandSets) {
        // A set type without elements has no fields (splitting '' would give one empty item).
        TOwnedPtr<TStringList> elements(info.Elements.empty()
                                            ? New<TStringList>()
                                            : CreateItemList(info.Elements, ';'));
        for (Integer i = 0; i < elements->Count(); ++i) {
          String name = fieldName + "_" + elements->Strings(i);
          markReadOnly(FieldDefs->Add(name, ftBoolean, 0));
          result = IncludeItem(result, name, ';');
          if (SetFields) SetFields->Add(fieldName);
          if (SetElementFields) SetElementFields->Add(name);
        }
      } else {
        markReadOnly(FieldDefs->Add(fieldName, info.DataType, info.Size));
        result = IncludeItem(result, fieldName, ';');
      }
    }
  } catch (...) {
    FieldDefs->EndUpdate();
    throw;
  }
  FieldDefs->EndUpdate();
  return result;
}
