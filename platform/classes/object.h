// TObject, its metaclass objects and the class registry.
//
// Construction and destruction are two-phase. An object is made through a creating helper
// (New<T>(...) or a metaclass's Create), which runs the C++ constructor and then the virtual
// AfterConstruction(), so work that calls virtual operations sees the whole object. It is
// destroyed through Free() (or FreeAndNil / FreeObject), which runs the virtual
// BeforeDestruction() while the object is still whole and only then deletes it.
//
// Every class that takes part in the type system (class names, RTTI, streaming) has a static
// StaticClass() returning its metaclass and overrides ClassType() to return it:
//
//   class TFoo : public TPersistent {
//    public:
//     static TClass StaticClass();
//     TClass ClassType() const override { return StaticClass(); }
//   };
//
// StaticClass() is defined in the class's .cpp with a TClassBuilder (platform/classes/typinfo.h),
// which also lists the published properties and methods. A class without its own metaclass
// answers the nearest registered ancestor's.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

class TObject;
class TMetaClass;
class TPropInfo;
class TMethodEntry;
class TTypeInfo;

// A class reference, as the class library's "class of TObject". The narrower metaclass types
// are the same reference; the creating helpers check the kind of argument they pass.
using TClass = const TMetaClass*;
using TPersistentClass = TClass;
using TComponentClass = TClass;
using TCollectionItemClass = TClass;

// The plain event: a handler told which object sent it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }

  String ClassName() const;
  TClass ClassParent() const;
  bool InheritsFrom(TClass AClass) const;

  // Called by the creating helpers right after the C++ constructor.
  virtual void AfterConstruction() {}
  // Called by Free() first, before any override of BeforeDestruction runs: marks the object
  // (and what it owns) as going, so that teardown code can ask. The base does nothing.
  virtual void Destroying() {}
  // Called by Free() before the object is deleted, while it is still whole.
  virtual void BeforeDestruction() {}

  // Destroying(), BeforeDestruction(), then delete. The object must have been made with new
  // (the creating helpers do so).
  void Free();

  // The published method of this object's class (or an ancestor) with this name, compared
  // without regard to case; nullptr when there is none.
  const TMethodEntry* MethodAddress(const String& Name) const;
  // The name of a published method of this object's class; '' when it is not one.
  String MethodName(const TMethodEntry* Code) const;

  // Message dispatch hook for the windowing layer: the default hands the message on to
  // DefaultHandler, which ignores it.
  virtual void Dispatch(void* Message) { DefaultHandler(Message); }
  virtual void DefaultHandler(void* /*Message*/) {}

 protected:
  virtual ~TObject() = default;
};

// Frees an object that may be nullptr.
inline void FreeObject(TObject* AObject) {
  if (AObject) AObject->Free();
}

// Sets the variable to nullptr first, then frees what it held (as the class library does, so
// that code reached while freeing sees the variable cleared).
template <class T>
void FreeAndNil(T*& Obj) {
  T* temp = Obj;
  Obj = nullptr;
  if (temp) static_cast<TObject*>(temp)->Free();
}

// A deleter for std::unique_ptr that frees, so sole-owned helpers keep the two-phase rule.
struct TObjectDeleter {
  void operator()(TObject* AObject) const { FreeObject(AObject); }
};
template <class T>
using TOwnedPtr = std::unique_ptr<T, TObjectDeleter>;

// The metaclass object of one class: its name, parent, how to make an instance, and its
// published properties and methods (filled by TClassBuilder).
class TMetaClass {
 public:
  // Makes an instance: the C++ constructor with the argument, then AfterConstruction().
  // The argument is the owner of a component, the collection of a collection item, and is
  // ignored (must be nullptr) for other classes. Raises EInvalidOperation for a class that
  // cannot be instantiated, EInvalidCast when the argument is of the wrong class.
  using TFactory = TObject* (*)(TObject* AArg);

  TMetaClass(const String& AName, TClass AParent, TFactory AFactory);
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const String& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  bool InheritsFrom(TClass AClass) const;
  bool CanCreate() const { return FFactory != nullptr; }
  TObject* Create(TObject* AArg = nullptr) const;

  // Published properties in declaration order (ancestors' first; a republished property keeps
  // its ancestor's place), inherited ones included.
  const std::vector<const TPropInfo*>& PropInfos() const { return FPublished; }
  // The published property with this name, compared without regard to case; nullptr if none.
  const TPropInfo* FindPropInfo(const String& Name) const;
  // Any property declared by this class or an ancestor, published or not (for republishing).
  const TPropInfo* FindDeclaredProp(const String& Name) const;
  // Published methods: by name (case-insensitive, ancestors searched) and by entry.
  const TMethodEntry* FindMethod(const String& Name) const;
  bool HasMethod(const TMethodEntry* Entry) const;
  const std::vector<const TMethodEntry*>& OwnMethods() const { return FMethods; }

  // The tkClass type information of this class.
  const TTypeInfo* ClassTypeInfo() const;

 private:
  friend class TClassBuilderBase;
  String FName;
  TClass FParent;
  TFactory FFactory;
  std::vector<const TPropInfo*> FDeclared;   // this class's own declarations and republishings
  std::vector<const TPropInfo*> FPublished;  // the flattened, index-ordered published list
  std::vector<const TMethodEntry*> FMethods;
};

// The metaclass of an object; nullptr for nullptr.
inline TClass ClassOf(const TObject* AObject) { return AObject ? AObject->ClassType() : nullptr; }

// Runs AfterConstruction on a freshly constructed object; when it raises, the object is freed
// (BeforeDestruction included) and the exception goes on.
void CompleteConstruction(TObject* AObject);

// Makes an object through its C++ constructor and then runs AfterConstruction(). A class that
// declares its own StaticClass() must also override ClassType(); this is checked here.
template <class T, class... Args>
T* New(Args&&... args) {
  T* obj = new T(std::forward<Args>(args)...);
  if (obj->ClassType() != T::StaticClass()) {
    String name = obj->ClassName();
    obj->Free();
    throw EInvalidOperation(
        "Class " + name + " declares StaticClass but does not override ClassType");
  }
  CompleteConstruction(obj);
  return obj;
}

// Checked casts, as the class library's "as": nullptr stays nullptr, an object of another
// class raises EInvalidCast "Invalid class typecast".
[[noreturn]] void RaiseInvalidCast();
template <class T>
T* As(TObject* AObject) {
  if (!AObject) return nullptr;
  T* r = dynamic_cast<T*>(AObject);
  if (!r) RaiseInvalidCast();
  return r;
}
template <class T>
const T* As(const TObject* AObject) {
  if (!AObject) return nullptr;
  const T* r = dynamic_cast<const T*>(AObject);
  if (!r) RaiseInvalidCast();
  return r;
}
// The class library's "is".
template <class T>
bool Is(const TObject* AObject) {
  return dynamic_cast<const T*>(AObject) != nullptr;
}

// The class registry used by streaming to make objects by class name. Names compare without
// regard to case. Registering a class twice is harmless; another class with a name already
// registered raises EFilerError "A class named %s already exists".
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void UnRegisterClass(TClass AClass);
// nullptr when no class of this name is registered.
TClass GetClass(const String& AClassName);
// Raises EClassNotFound "Class %s not found" when no class of this name is registered.
TClass FindClass(const String& AClassName);
