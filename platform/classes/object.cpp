/*
 * Gives objects their run-time class services and keeps a registry that finds classes by name.
 * Questions put to an object go to its metaclass through the virtual ClassType, and lookups there
 * walk the parent chain from the descendant upwards. An object made through a metaclass is checked
 * and then completed before the caller gets it, and it ends through Free. The registry is shared
 * by the whole program and guarded by a lock; names match without regard to ASCII case.
 */
#include "platform/classes/object.h"

#include <map>
#include <mutex>

#include "platform/classes/typinfo.h"

TClass TObject::StaticClass() {
  static TClass C = TClassBuilder<TObject>("TObject", nullptr).Build();
  return C;
}

String TObject::ClassName() const { return ClassType()->ClassName(); }

TClass TObject::ClassParent() const { return ClassType()->ClassParent(); }

bool TObject::InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }

// The hooks run before delete because virtual calls made from a base destructor no longer reach a
// descendant's overrides. The object must come from new.
void TObject::Free() {
  Destroying();
  BeforeDestruction();
  delete this;
}

const TMethodEntry* TObject::MethodAddress(const String& Name) const {
  return ClassType()->FindMethod(Name);
}

String TObject::MethodName(const TMethodEntry* Code) const {
  // Code is compared by address along the class chain before its name is read, so an entry of an
  // unrelated class gives ''.
  if (Code && ClassType()->HasMethod(Code)) return Code->Name();
  return String();
}

TMetaClass::TMetaClass(const String& AName, TClass AParent, TFactory AFactory)
    : FName(AName), FParent(AParent), FFactory(AFactory) {}

bool TMetaClass::InheritsFrom(TClass AClass) const {
  for (TClass c = this; c; c = c->FParent)
    if (c == AClass) return true;
  return false;
}

TObject* TMetaClass::Create(TObject* AArg) const {
  if (!FFactory)
    throw EInvalidOperation("Cannot create an instance of the abstract class %s", {FName});
  TObject* obj = FFactory(AArg);
  // A class that inherits ClassType from its parent would report the parent's metaclass here, and
  // streaming or casts would then treat it as the parent.
  if (obj->ClassType() != this) {
    obj->Free();
    throw EInvalidOperation("Class %s declares StaticClass but does not override ClassType",
                            {FName});
  }
  CompleteConstruction(obj);
  return obj;
}

const TPropInfo* TMetaClass::FindPropInfo(const String& Name) const {
  for (const TPropInfo* p : FPublished)
    if (SameIdent(p->Name(), Name)) return p;
  return nullptr;
}

const TPropInfo* TMetaClass::FindDeclaredProp(const String& Name) const {
  for (TClass c = this; c; c = c->FParent) {
    // The latest declaration wins: a republished copy shadows the original.
    for (auto it = c->FDeclared.rbegin(); it != c->FDeclared.rend(); ++it)
      if (SameIdent((*it)->Name(), Name)) return *it;
  }
  return nullptr;
}

const TMethodEntry* TMetaClass::FindMethod(const String& Name) const {
  // Within one class the first match wins, unlike FindDeclaredProp; a descendant's method still
  // hides its parent's.
  for (TClass c = this; c; c = c->FParent)
    for (const TMethodEntry* m : c->FMethods)
      if (SameIdent(m->Name(), Name)) return m;
  return nullptr;
}

bool TMetaClass::HasMethod(const TMethodEntry* Entry) const {
  for (TClass c = this; c; c = c->FParent)
    for (const TMethodEntry* m : c->FMethods)
      if (m == Entry) return true;
  return false;
}

const TTypeInfo* TMetaClass::ClassTypeInfo() const {
  // Made on first use and kept for the program's life, like the metaclass itself.
  static std::mutex lock;
  static auto* infos = new std::map<TClass, PTypeInfo>;
  std::lock_guard<std::mutex> guard(lock);
  PTypeInfo& ti = (*infos)[this];
  // Runs under a non-recursive lock, so NewClassTypeInfo must not call ClassTypeInfo. If it
  // throws, the entry stays null and the next call tries again.
  if (!ti) ti = NewClassTypeInfo(this);
  return ti;
}

void CompleteConstruction(TObject* AObject) {
  try {
    AObject->AfterConstruction();
  } catch (...) {
    // The object is gone once the exception leaves, so the caller must not free it again.
    AObject->Free();
    throw;
  }
}

void RaiseInvalidCast() { throw EInvalidCast("Invalid class typecast"); }

// ---- class registry ------------------------------------------------------------------------

namespace {

struct TRegistry {
  std::mutex Lock;
  std::map<String, TClass> Classes;  // by upper-cased name
};

TRegistry& Registry() {
  static TRegistry* r = new TRegistry;  // lives as long as the metaclasses do
  return *r;
}

String UpperIdent(const String& S) {
  String r = S;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

}  // namespace

void RegisterClass(TClass AClass) {
  if (!AClass) return;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  // emplace keeps an existing entry: registering the same class twice does nothing, while a
  // different class under that name raises.
  auto [it, inserted] = r.Classes.emplace(UpperIdent(AClass->ClassName()), AClass);
  if (!inserted && it->second != AClass)
    throw EFilerError("A class named %s already exists", {AClass->ClassName()});
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
  for (TClass c : AClasses) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
  if (!AClass) return;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  auto it = r.Classes.find(UpperIdent(AClass->ClassName()));
  // A different class registered under the same name stays.
  if (it != r.Classes.end() && it->second == AClass) r.Classes.erase(it);
}

TClass GetClass(const String& AClassName) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  auto it = r.Classes.find(UpperIdent(AClassName));
  return it == r.Classes.end() ? nullptr : it->second;
}

TClass FindClass(const String& AClassName) {
  TClass c = GetClass(AClassName);
  if (!c) throw EClassNotFound("Class %s not found", {AClassName});
  return c;
}
