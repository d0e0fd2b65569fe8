// TReader: properties and components.
//
// How a root is read (ReadRootComponent):
//   signature, prefix, class name, name      the root is made from its class when none given;
//                                            a given root under an owner that already has the
//                                            name gets a unique one (Name_1, Name_2, ...)
//   root->ReadState -> ReadData(root)        csLoading and csReading are set first
//     ReadProperty while not end of list     in stream order (see ReadProperty below)
//     ReadComponent while not end of list    each child: made by registered class, owned by
//                                            GetChildOwner (else the root), csLoading set, added
//                                            to the loaded list, then its own ReadState
//   fix-ups                                  component references, once the whole root is read
//   Loaded on every component read           in read order (the root first)
//
// ReadProperty: a dotted name walks through published object properties ("Font.Name"); the
// last part is a published property read by RTTI, else a property the object defines in
// DefineProperties. Any error in a property is offered to OnError; when a handler marks it
// handled, the reader goes back to the start of the value, skips it and goes on.
#include <algorithm>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/compstream.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variant.h"

struct TReader::TFixup {
  TPersistent* Instance;
  PPropInfo PropInfo;
  String Name;
  Int64 Offset;
};

namespace {

bool IsDateType(PTypeInfo T) {
  String n = T->Name();
  return SameIdent(n, "TDateTime") || SameIdent(n, "TDate") || SameIdent(n, "TTime");
}

std::vector<String> SplitDots(const String& S) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = S.find('.', start);
    parts.push_back(S.substr(start, dot == String::npos ? String::npos : dot - start));
    if (dot == String::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

TReader::TReader(TStream* AStream) : TFiler(AStream), FStart(AStream->Position()) {}

TReader::~TReader() = default;

bool TReader::Error(const String& Message) {
  bool handled = false;
  if (FOnError) FOnError(this, Message, handled);
  return handled;
}

void TReader::SetName(TComponent* Component, String& Name) {
  if (FOnSetName) FOnSetName(this, Component, Name);
}

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc /*WriteData*/,
                             bool /*HasData*/) {
  if (!FPropName.empty() && ReadData && SameIdent(Name, FPropName)) {
    FPropName.clear();
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData,
                                   TStreamProc /*WriteData*/, bool /*HasData*/) {
  if (FPropName.empty() || !ReadData || !SameIdent(Name, FPropName)) return;
  FPropName.clear();
  String bytes = ReadBinary();
  TMemoryStream data;
  if (!bytes.empty()) data.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  data.SetPosition(0);
  ReadData(&data);
}

// ---------------------------------------------------------------------------------------
// Properties

void TReader::ReadProperty(TPersistent* Instance) {
  String path = ReadStr();
  Int64 valueAt = Position();
  try {
    ReadPropPath(Instance, path);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    // Reader errors already say where they happened; other errors (a setter's) get the place.
    bool own = dynamic_cast<const EReadError*>(&e) != nullptr;
    // An error a nested property (a collection item's) already offered and that was not
    // handled there is not offered again for the property around it.
    if (own && e.Message() == FRefused) throw;
    String message = own ? e.Message() : "Error reading " + path + DescribePosition(valueAt) +
                                             ": " + e.Message();
    FPropName.clear();
    if (!Error(message)) {
      FRefused = message;
      if (own) throw;
      throw EReadError(message);
    }
    SetPosition(valueAt);
    SkipValue();
  }
}

void TReader::ReadPropPath(TPersistent* Instance, const String& Path) {
  Int64 at = Position();
  std::vector<String> parts = SplitDots(Path);
  TPersistent* obj = Instance;
  size_t i = 0;
  for (; i + 1 < parts.size(); ++i) {
    PPropInfo p = GetPropInfo(obj, parts[i]);
    if (!p) break;  // perhaps a defined property with a dotted name
    if (p->PropType()->Kind() != tkClass || !p->CanRead()) ReadError("Invalid property path", at);
    auto* next = dynamic_cast<TPersistent*>(GetObjectProp(obj, p));
    if (!next) ReadError("Invalid property path", at);
    obj = next;
  }
  String rest = parts[i];
  for (size_t k = i + 1; k < parts.size(); ++k) rest += "." + parts[k];
  // An empty part ("Font.", "A..B") names nothing; it must not pass for a consumed name.
  for (size_t k = i; k < parts.size(); ++k)
    if (parts[k].empty()) ReadError("Invalid property path", at);
  if (i + 1 == parts.size()) {
    if (PPropInfo p = GetPropInfo(obj, rest)) {
      ReadPropValue(obj, p);
      return;
    }
  }
  FPropName = rest;
  obj->DefineProperties(this);
  if (!FPropName.empty()) {
    FPropName.clear();
    ReadError(Format("Property %s does not exist", {rest}), at);
  }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* P) {
  Int64 at = Position();
  PTypeInfo T = P->PropType();
  TTypeKind kind = T->Kind();
  if (!P->CanWrite() && kind != tkClass) ReadError(Format("Property %s is read-only", {P->Name()}), at);
  switch (kind) {
    case tkInteger: {
      Int64 v;
      if (NextValue() == vaIdent) {
        String ident = ReadIdent();
        TIdentToInt map = FindIdentToInt(T);
        Integer iv = 0;
        if (!map || !map(ident, iv)) PropValueError(at);
        v = iv;
      } else {
        v = ReadInt64();
      }
      // An unsigned 32-bit value may come as its signed bit pattern.
      if (T->OrdType() == otULong && v < 0 && v >= INT32_MIN) v += Int64(1) << 32;
      if (v < T->MinValue() || v > T->MaxValue()) ReadError("Integer value out of range", at);
      SetOrdProp(Instance, P, v);
      break;
    }
    case tkChar: SetOrdProp(Instance, P, static_cast<unsigned char>(ReadChar())); break;
    case tkWChar: {
      if (T->MaxValue() <= 0xFFFF) {
        SetOrdProp(Instance, P, ReadWideChar());
        break;
      }
      // A whole code point: one unit, or a surrogate pair.
      if (NextValue() == vaInt8 || NextValue() == vaInt16 || NextValue() == vaInt32) {
        Int64 v = ReadInt64();
        if (v < 0 || v > T->MaxValue()) PropValueError(at);
        SetOrdProp(Instance, P, v);
        break;
      }
      WideString w = ReadWideString();
      Int64 cp;
      if (w.size() == 1)
        cp = w[0];
      else if (w.size() == 2 && w[0] >= 0xD800 && w[0] <= 0xDBFF && w[1] >= 0xDC00 && w[1] <= 0xDFFF)
        cp = 0x10000 + ((w[0] - 0xD800) << 10) + (w[1] - 0xDC00);
      else
        PropValueError(at);
      SetOrdProp(Instance, P, cp);
      break;
    }
    case tkEnumeration: {
      Integer v = GetEnumValue(T, ReadIdent());
      if (v < 0) PropValueError(at);
      SetOrdProp(Instance, P, v);
      break;
    }
    case tkSet: {
      PTypeInfo elem = T->CompType();
      uint64_t bits = 0;
      for (const String& name : ReadIdentSet()) {
        Integer v = elem ? GetEnumValue(elem, name) : -1;
        if (v < 0 || v > 63) PropValueError(at);
        bits |= uint64_t(1) << v;
      }
      SetOrdProp(Instance, P, static_cast<Int64>(bits));
      break;
    }
    case tkFloat:
      switch (T->FloatType()) {
        case ftSingle: SetFloatProp(Instance, P, ReadSingle()); break;
        case ftCurr: SetCurrProp(Instance, P, ReadCurrency()); break;
        case ftComp: SetFloatProp(Instance, P, static_cast<Extended>(ReadInt64())); break;
        default:
          if (IsDateType(T))
            SetFloatProp(Instance, P, ReadDate().Value);
          else
            SetFloatProp(Instance, P, ReadFloat());
      }
      break;
    case tkString:
    case tkLString: SetStrProp(Instance, P, ReadString()); break;
    case tkWString: SetWideStrProp(Instance, P, ReadWideString()); break;
    case tkInt64: SetInt64Prop(Instance, P, ReadInt64()); break;
    case tkVariant: SetVariantProp(Instance, P, ReadVariant()); break;
    case tkClass: {
      TValueType t = NextValue();
      if (t == vaCollection) {
        ReadValue();
        auto* coll = dynamic_cast<TCollection*>(GetObjectProp(Instance, P));
        if (!coll) PropValueError(at);
        ReadCollection(coll);
      } else if (t == vaNil) {
        ReadValue();
        if (!P->CanWrite()) ReadError(Format("Property %s is read-only", {P->Name()}), at);
        SetObjectProp(Instance, P, nullptr);
      } else if (t == vaIdent) {
        String name = ReadIdent();
        // A reference fits a property declared as a component class or as an ancestor of
        // TComponent (a TPersistent property may hold a component).
        TClass declared = GetObjectPropClass(P);
        TClass component = TComponent::StaticClass();
        if (!P->CanWrite() || !declared ||
            !(declared->InheritsFrom(component) || component->InheritsFrom(declared)))
          PropValueError(at);
        if (!FFixups) ReadError(Format("Cannot resolve the reference %s outside a component", {name}), at);
        FFixups->push_back({Instance, P, name, at});
      } else {
        PropValueError(at);
      }
      break;
    }
    case tkMethod: {
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, P, TMethod());
        break;
      }
      String name = ReadIdent();
      const TMethodEntry* m = FRoot ? FRoot->MethodAddress(name) : nullptr;
      bool error = m == nullptr;
      if (FOnFindMethod) {
        FOnFindMethod(this, name, m, error);
        if (m) error = false;
      }
      if (!m) {
        if (error) ReadError(Format("Method '%s' not found", {name}), at);
        SetMethodProp(Instance, P, TMethod());
        break;
      }
      if (!FRoot) ReadError(Format("Method '%s' has no root to be bound to", {name}), at);
      if (!T->Signature() || *T->Signature() != m->Signature())
        ReadError(Format("Method %s does not match the event %s of type %s",
                         {name, P->Name(), T->Name()}),
                  at);
      SetMethodProp(Instance, P, TMethod{m, FRoot});
      break;
    }
    default: PropValueError(at);
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  Int64 at = Position();
  TNestingGuard guard(this, at);
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    while (!EndOfList()) {
      TValueType t = NextValue();
      if (t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64) ReadInt64();  // order
      Int64 itemAt = Position();
      ReadListBegin();
      TCollectionItem* item = Collection->Add();
      if (!item) ReadError("Cannot add an item to the collection", itemAt);
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// ---------------------------------------------------------------------------------------
// Components

void TReader::ReadDataInner(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  TComponent* oldParent = FParent;
  TComponent* oldOwner = FOwner;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  try {
    while (!EndOfList()) ReadComponent(nullptr);
    ReadListEnd();
  } catch (...) {
    FParent = oldParent;
    FOwner = oldOwner;
    throw;
  }
  FParent = oldParent;
  FOwner = oldOwner;
}

void TReader::ReadData(TComponent* Instance) {
  if (FFixups) {
    ReadDataInner(Instance);
    return;
  }
  std::vector<TFixup> fixups;
  FFixups = &fixups;
  try {
    ReadDataInner(Instance);
    DoFixupReferences();
  } catch (...) {
    FFixups = nullptr;
    throw;
  }
  FFixups = nullptr;
}

// An error in a component's header (its class, its ancestor, its name) is offered to OnError
// too; when handled, the whole component with its children is skipped.
bool TReader::ComponentError(const String& Message, Int64 Offset) {
  String full = Message + DescribePosition(Offset);
  if (Error(full)) return true;
  FRefused = full;
  throw EReadError(full);
}

void TReader::SkipComponent() {
  Int64 at = Position();
  TNestingGuard guard(this, at);
  TFilerFlags flags;
  Integer childPos = 0;
  ReadPrefix(flags, childPos);
  ReadStr();
  ReadStr();
  while (!EndOfList()) SkipProperty();
  ReadListEnd();
  while (!EndOfList()) SkipComponent();
  ReadListEnd();
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  Int64 at = Position();
  TNestingGuard guard(this, at);
  // A reader used for single components (not through ReadRootComponent) calls Loaded itself.
  std::vector<TComponent*> ownLoaded;
  bool ownsLoaded = FLoaded == nullptr;
  if (ownsLoaded) FLoaded = &ownLoaded;
  size_t loadedMark = FLoaded->size();
  size_t fixupMark = FFixups ? FFixups->size() : 0;

  TFilerFlags flags;
  Integer childPos = 0;
  TComponent* result = Component;
  bool created = false;
  bool skipped = false;
  try {
    ReadPrefix(flags, childPos);
    Int64 classAt = Position();
    String className = ReadStr();
    String name = ReadStr();
    if (!result) {
      if (flags.Contains(ffInherited)) {
        result = FOwner ? FOwner->FindComponent(name) : nullptr;
        if (!result) skipped = ComponentError(Format("Ancestor for '%s' not found", {name}), classAt);
      } else {
        TClass cls = GetClass(className);
        if (cls && cls->InheritsFrom(TComponent::StaticClass())) {
          result = CreateComponent(cls, FOwner);
          created = true;
        } else {
          skipped = ComponentError(Format("Class %s not found", {className}), classAt);
        }
      }
    }
    if (!skipped && !flags.Contains(ffInherited)) {
      result->IncludeComponentState(csLoading);
      SetName(result, name);
      try {
        result->SetName(name);
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        skipped = ComponentError(e.Message(), classAt);  // a taken or malformed name
      }
    }
    if (skipped) {
      if (created) result->Free();
      result = nullptr;
      SetPosition(at);
      SkipComponent();
    } else {
      result->IncludeComponentState(csLoading);
      if (std::find(FLoaded->begin(), FLoaded->end(), result) == FLoaded->end())
        FLoaded->push_back(result);
      result->IncludeComponentState(csReading);
      if (FParent && FParent != result) result->SetParentComponent(FParent);
      if (flags.Contains(ffChildPos) && FParent) FParent->SetChildOrder(result, childPos);
      result->ReadState(this);
      result->ExcludeComponentState(csReading);
    }
  } catch (...) {
    // Forget what this component's reading added: it (and its children) may be freed now.
    for (size_t k = loadedMark; k < FLoaded->size(); ++k) {
      (*FLoaded)[k]->ExcludeComponentState(csReading);
      (*FLoaded)[k]->ExcludeComponentState(csLoading);
    }
    FLoaded->resize(loadedMark);
    if (FFixups && FFixups->size() > fixupMark) FFixups->resize(fixupMark);
    if (created && result) result->Free();
    if (ownsLoaded) FLoaded = nullptr;
    throw;
  }
  if (ownsLoaded) {
    FLoaded = nullptr;
    for (TComponent* c : ownLoaded) c->Loaded();
  }
  return result;
}

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent,
                             const std::function<void(TComponent*)>& Proc) {
  TComponent* oldRoot = FRoot;
  TComponent* oldOwner = FOwner;
  TComponent* oldParent = FParent;
  FRoot = AOwner;
  FOwner = AOwner;
  FParent = AParent;
  std::vector<TComponent*> loaded;
  std::vector<TFixup> fixups;
  FLoaded = &loaded;
  FFixups = &fixups;
  auto restore = [&] {
    FRoot = oldRoot;
    FOwner = oldOwner;
    FParent = oldParent;
    FLoaded = nullptr;
    FFixups = nullptr;
  };
  try {
    while (!EndOfList()) {
      ReadSignature();
      TComponent* c = ReadComponent(nullptr);
      if (c && Proc) Proc(c);
    }
    ReadListEnd();
    DoFixupReferences();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  for (TComponent* c : loaded) c->Loaded();
}

TComponent* TReader::ReadRootComponent(TComponent* ARoot) {
  ReadSignature();
  TFilerFlags flags;
  Integer childPos = 0;
  ReadPrefix(flags, childPos);
  Int64 classAt = Position();
  String className = ReadStr();
  String name = ReadStr();
  TComponent* result = ARoot;
  bool created = false;
  if (!result) {
    TClass cls = GetClass(className);
    if (!cls || !cls->InheritsFrom(TComponent::StaticClass()))
      ReadError(Format("Class %s not found", {className}), classAt);
    result = CreateComponent(cls, nullptr);
    created = true;
  }
  std::vector<TComponent*> loaded;
  TComponent* oldRoot = FRoot;
  TComponent* oldLookup = FLookupRoot;
  TComponent* oldOwner = FOwner;
  FRoot = result;
  FLookupRoot = result;
  FOwner = result;
  FLoaded = &loaded;
  try {
    result->IncludeComponentState(csLoading);
    result->IncludeComponentState(csReading);
    // A root read under an owner where another component has the name gets a unique one.
    if (TComponent* owner = result->Owner()) {
      TComponent* other = owner->FindComponent(name);
      if (other && other != result) name = owner->FindUniqueName(name);
    }
    SetName(result, name);
    try {
      result->SetName(name);
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      ReadError(e.Message(), classAt);  // a malformed name is bad input
    }
    loaded.push_back(result);
    result->ReadState(this);
    result->ExcludeComponentState(csReading);
  } catch (...) {
    for (TComponent* c : loaded) {
      c->ExcludeComponentState(csReading);
      c->ExcludeComponentState(csLoading);
    }
    FLoaded = nullptr;
    FRoot = oldRoot;
    FLookupRoot = oldLookup;
    FOwner = oldOwner;
    if (created) result->Free();
    throw;
  }
  FLoaded = nullptr;
  FRoot = oldRoot;
  FLookupRoot = oldLookup;
  FOwner = oldOwner;
  for (TComponent* c : loaded) c->Loaded();
  return result;
}

// ---------------------------------------------------------------------------------------
// Fix-ups
//
// A reference names a component relative to the root being read:
//   "Owner"            the root itself
//   "Root"             the root by its name
//   "Button1"          a component the root owns
//   "Panel1.Sub"       a component owned by one the root owns
//   "Form2.Button1"    a component of another loaded root (the registry of global roots);
//                      when that root or component is not there, the reference stays nil
//   "Form2.Owner"      another loaded root itself
// A local name that does not resolve is an error (offered to OnError).

TComponent* TReader::ResolveReference(const String& Name) const {
  if (!FRoot) return nullptr;
  if (SameIdent(Name, "Owner")) return FRoot;
  std::vector<String> parts = SplitDots(Name);
  TComponent* c = nullptr;
  if (!FRoot->Name().empty() && SameIdent(parts[0], FRoot->Name()))
    c = FRoot;
  else if (TComponent* own = FRoot->FindComponent(parts[0]))
    c = own;
  else
    c = FindGlobalComponent(parts[0]);
  for (size_t i = 1; c && i < parts.size(); ++i) {
    if (SameIdent(parts[i], "Owner")) continue;  // "X.Owner": X itself
    c = c->FindComponent(parts[i]);
  }
  return c;
}

void TReader::DoFixupReferences() {
  std::vector<TFixup> fixups = std::move(*FFixups);
  FFixups->clear();
  for (const TFixup& f : fixups) {
    TComponent* target = ResolveReference(f.Name);
    try {
      if (!target) {
        std::vector<String> parts = SplitDots(f.Name);
        bool local = parts.size() == 1 || !FRoot || SameIdent(parts[0], FRoot->Name()) ||
                     FRoot->FindComponent(parts[0]) != nullptr;
        if (!local) continue;  // another root, not loaded: the reference stays nil
        ReadError(Format("Unresolved reference to '%s'", {f.Name}), f.Offset);
      }
      SetObjectProp(f.Instance, f.PropInfo, target);
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      bool own = dynamic_cast<const EReadError*>(&e) != nullptr;
      String message = own ? e.Message()
                           : "Error reading " + f.PropInfo->Name() + DescribePosition(f.Offset) +
                                 ": " + e.Message();
      if (!Error(message)) {
        if (own) throw;
        throw EReadError(message);
      }
    }
  }
}
