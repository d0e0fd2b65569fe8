// TWriter: properties and components.
//
// A property is written when all of these hold, checked in this order (the stored predicate
// comes before the getter, because getters may create objects):
//   1. it can be read (a write-only property is never stored) and written (an object
//      property is written in place, so a read-only one still counts);
//   2. its stored specifier answers true;
//   3. its value differs from the ancestor's, or without an ancestor from its default:
//        integer, char, enumeration, set   the declared default; without one always written
//        Int64, float                      the declared default; without one 0
//        string, wide string               ''
//        variant                           Unassigned
//        event                             not assigned (only published methods of the
//                                          root being written can be named)
//        object                            nil; a component is written as a reference, a
//                                          collection as "< ... >" (always, when stored), a
//                                          sub-component and any other persistent as its own
//                                          properties under "Prop." names
// After the published properties, in declaration order, come the defined ones.
#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variant.h"

namespace {

bool IsDateType(PTypeInfo T) {
  String n = T->Name();
  return SameIdent(n, "TDateTime") || SameIdent(n, "TDate") || SameIdent(n, "TTime");
}

// Sets csWriting for the time a component is written.
class TWritingState {
 public:
  explicit TWritingState(TComponent* C) : FComponent(C), FWasWriting(C->ComponentState().Contains(csWriting)) {
    C->IncludeComponentState(csWriting);
  }
  ~TWritingState() {
    if (!FWasWriting) FComponent->ExcludeComponentState(csWriting);
  }
  TWritingState(const TWritingState&) = delete;
  TWritingState& operator=(const TWritingState&) = delete;

 private:
  TComponent* FComponent;
  bool FWasWriting;
};

bool SameVariant(const Variant& a, const Variant& b) {
  if (VarType(a) != VarType(b)) return false;
  try {
    return a == b;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

void TWriter::DefineProperty(const String& Name, TReaderProc /*ReadData*/, TWriterProc WriteData,
                             bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc /*ReadData*/,
                                   TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteBinary(WriteData);
}

void TWriter::WritePropName(const String& Name) { WriteStr(FPropPath + Name); }

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  if (Value) {
    TPersistent* oldAncestor = FAncestor;
    String oldPath = FPropPath;
    FAncestor = nullptr;  // items are compared with their defaults
    FPropPath.clear();
    try {
      for (Integer i = 0; i < Value->Count(); ++i) {
        WriteListBegin();
        WriteProperties(Value->Items(i));
        WriteListEnd();
      }
    } catch (...) {
      FAncestor = oldAncestor;
      FPropPath = oldPath;
      throw;
    }
    FAncestor = oldAncestor;
    FPropPath = oldPath;
  }
  WriteListEnd();
}

String TWriter::CollectionBytes(TCollection* Value) {
  TStringStream s;
  TWriter w(&s);
  w.FRoot = FRoot;
  w.FLookupRoot = FLookupRoot;
  w.WriteCollection(Value);
  return s.DataString();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  for (PPropInfo p : GetPropInfos(Instance->ClassType())) {
    if (!p->CanRead()) continue;
    if (!p->CanWrite() && p->PropType()->Kind() != tkClass) continue;
    if (!p->IsStored(Instance)) continue;
    WriteProperty(Instance, p);
  }
  Instance->DefineProperties(this);
}

// The name a reference is written with (see the table of names in filer_read.cpp): the
// root's own components by name, a component of another component as "Owner.Name", another
// root itself as "Name.Owner"; '' (not written) for a component without a name.
String TWriter::ComponentRefName(TComponent* Value) const {
  if (!Value) return String();
  if (Value == FLookupRoot) return Value->Name().empty() ? String("Owner") : Value->Name();
  if (Value->Owner() == FLookupRoot || Value->Name().empty()) return Value->Name();
  TComponent* owner = Value->Owner();
  if (owner && !owner->Name().empty()) return owner->Name() + "." + Value->Name();
  return Value->Name() + ".Owner";
}

String TWriter::MethodRefName(const TPropInfo* PropInfo, TPersistent* Instance) const {
  TMethod m = GetMethodProp(Instance, PropInfo);
  if (!m.Code || !FLookupRoot || m.Data != FLookupRoot) return String();
  return FLookupRoot->MethodName(m.Code);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* P) {
  PTypeInfo T = P->PropType();
  TPersistent* anc = FAncestor && FAncestor->ClassType() == Instance->ClassType() ? FAncestor : nullptr;
  switch (T->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
      Int64 v = GetOrdProp(Instance, P);
      if (anc ? v == GetOrdProp(anc, P) : (P->HasDefault() && v == P->Default())) return;
      WritePropName(P->Name());
      switch (T->Kind()) {
        case tkInteger: {
          String ident;
          TIntToIdent map = FindIntToIdent(T);
          if (map && v >= INT32_MIN && v <= INT32_MAX && map(static_cast<Integer>(v), ident))
            WriteIdent(ident);
          else if (v >= INT32_MIN && v <= INT32_MAX)
            WriteInteger(static_cast<Integer>(v));
          else
            WriteInteger(v);
          break;
        }
        case tkChar: WriteChar(static_cast<char>(v)); break;
        case tkWChar:
          if (v >= 0x10000) {
            auto cp = static_cast<uint32_t>(v - 0x10000);
            WideString w{static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))};
            WriteWideString(w);
          } else {
            WriteWideChar(static_cast<WideChar>(v));
          }
          break;
        case tkEnumeration: WriteIdent(GetEnumName(T, v)); break;
        default: {
          std::vector<String> names;
          PTypeInfo elem = T->CompType();
          for (Integer b = 0; b < 64; ++b)
            if (static_cast<uint64_t>(v) & (uint64_t(1) << b)) {
              String n = elem ? GetEnumName(elem, b) : String();
              if (!n.empty()) names.push_back(n);
            }
          WriteIdentSet(names);
        }
      }
      return;
    }
    case tkFloat: {
      if (T->FloatType() == ftCurr) {
        Currency c = GetCurrProp(Instance, P);
        Currency def = Currency::FromRaw(P->HasDefault() ? P->Default() * 10000 : 0);
        if (anc ? c == GetCurrProp(anc, P) : c == def) return;
        WritePropName(P->Name());
        WriteCurrency(c);
        return;
      }
      Extended v = GetFloatProp(Instance, P);
      Extended def = P->HasDefault() ? static_cast<Extended>(P->Default()) : 0;
      if (anc ? v == GetFloatProp(anc, P) : v == def) return;
      WritePropName(P->Name());
      if (T->FloatType() == ftSingle)
        WriteSingle(static_cast<Single>(v));
      else if (IsDateType(T))
        WriteDate(TDateTime(static_cast<double>(v)));
      else
        WriteFloat(v);
      return;
    }
    case tkString:
    case tkLString: {
      String s = GetStrProp(Instance, P);
      if (anc ? s == GetStrProp(anc, P) : s.empty()) return;
      WritePropName(P->Name());
      WriteString(s);
      return;
    }
    case tkWString: {
      WideString s = GetWideStrProp(Instance, P);
      if (anc ? s == GetWideStrProp(anc, P) : s.empty()) return;
      WritePropName(P->Name());
      WriteWideString(s);
      return;
    }
    case tkInt64: {
      Int64 v = GetInt64Prop(Instance, P);
      Int64 def = P->HasDefault() ? P->Default() : 0;
      if (anc ? v == GetInt64Prop(anc, P) : v == def) return;
      WritePropName(P->Name());
      WriteInteger(v);
      return;
    }
    case tkVariant: {
      Variant v = GetVariantProp(Instance, P);
      if (anc ? SameVariant(v, GetVariantProp(anc, P)) : VarIsEmpty(v)) return;
      WritePropName(P->Name());
      WriteVariant(v);
      return;
    }
    case tkMethod: {
      String name = MethodRefName(P, Instance);
      String ancName = anc ? MethodRefName(P, anc) : String();
      if (name == ancName) return;
      WritePropName(P->Name());
      if (name.empty())
        WriteValue(vaNil);
      else
        WriteIdent(name);
      return;
    }
    case tkClass: {
      TObject* obj = GetObjectProp(Instance, P);
      TObject* ancObj = anc ? GetObjectProp(anc, P) : nullptr;
      if (!obj) {
        if (ancObj && P->CanWrite()) {
          WritePropName(P->Name());
          WriteValue(vaNil);
        }
        return;
      }
      auto* comp = dynamic_cast<TComponent*>(obj);
      // A sub-component (made and owned by the instance, marked csSubComponent) is part of
      // it: its properties are written under "Prop." names like a nested persistent's.
      if (comp && !comp->ComponentStyle().Contains(csSubComponent)) {
        if (!P->CanWrite()) return;
        String ref = ComponentRefName(comp);
        if (ref.empty()) return;
        if (auto* ancComp = dynamic_cast<TComponent*>(ancObj))
          if (ancComp->Name() == comp->Name()) return;
        WritePropName(P->Name());
        WriteIdent(ref);
        return;
      }
      if (auto* coll = dynamic_cast<TCollection*>(obj)) {
        if (auto* ancColl = dynamic_cast<TCollection*>(ancObj))
          if (CollectionBytes(coll) == CollectionBytes(ancColl)) return;
        WritePropName(P->Name());
        WriteCollection(coll);
        return;
      }
      if (auto* nested = dynamic_cast<TPersistent*>(obj)) {
        TPersistent* oldAncestor = FAncestor;
        String oldPath = FPropPath;
        FAncestor = dynamic_cast<TPersistent*>(ancObj);
        FPropPath = FPropPath + P->Name() + ".";
        try {
          WriteProperties(nested);
        } catch (...) {
          FAncestor = oldAncestor;
          FPropPath = oldPath;
          throw;
        }
        FAncestor = oldAncestor;
        FPropPath = oldPath;
      }
      return;
    }
    default:
      throw EWriteError("Cannot stream the property " + P->Name() + " of type " + T->Name());
  }
}

// ---------------------------------------------------------------------------------------
// Components

void TWriter::WriteDescendent(TComponent* ARoot, TComponent* AAncestor) {
  TComponent* oldRoot = FRoot;
  TComponent* oldLookup = FLookupRoot;
  TComponent* oldRootAncestor = FRootAncestor;
  TPersistent* oldAncestor = FAncestor;
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  FRoot = ARoot;
  FLookupRoot = ARoot;
  auto restore = [&] {
    FRoot = oldRoot;
    FLookupRoot = oldLookup;
    FRootAncestor = oldRootAncestor;
    FAncestor = oldAncestor;
  };
  try {
    WriteSignature();
    WriteComponent(ARoot);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TWriter::WriteComponent(TComponent* Component) {
  TWritingState writing(Component);
  Component->WriteState(this);
}

void TWriter::WriteData(TComponent* Instance) {
  TFilerFlags flags;
  // Below the root, a child the ancestor root also has is written as inherited.
  if (Instance != FRoot && FAncestor) flags += ffInherited;
  WritePrefix(flags, 0);
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  String oldPath = FPropPath;
  FPropPath.clear();
  WriteProperties(Instance);
  FPropPath = oldPath;
  WriteListEnd();
  if (!FIgnoreChildren) {
    TPersistent* oldAncestor = FAncestor;
    auto* ancRoot = FRootAncestor;
    try {
      Instance->GetChildren(
          [&](TComponent* Child) {
            FAncestor = (ancRoot && Instance == FRoot) ? ancRoot->FindComponent(Child->Name()) : nullptr;
            if (FAncestor && FAncestor->ClassType() != Child->ClassType()) FAncestor = nullptr;
            WriteComponent(Child);
          },
          FRoot);
    } catch (...) {
      FAncestor = oldAncestor;
      throw;
    }
    FAncestor = oldAncestor;
  }
  WriteListEnd();
}
