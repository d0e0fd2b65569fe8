// TComponent: ownership, names, free notification, component state and the streaming hooks.
//
// A component is made with its owner (New<TFoo>(AOwner) or a metaclass's Create(AOwner)) and
// the owner frees it. Freeing runs in two phases while every object is still whole:
//   1. Destroying() sets csDestroying on the component and, recursively, on every component
//      it owns, before any override of BeforeDestruction runs;
//   2. BeforeDestruction(): the components that asked for free notification get
//      Notification(this, opRemove); the owned components are freed, the last-made first,
//      each removed from this owner with a notification to the remaining ones; the component
//      leaves its owner, which notifies its other components.
// Overrides of BeforeDestruction do their own teardown first and call the inherited one last,
// so that owned components still exist while they run.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/persistent.h"

class TComponent;
class TReader;
class TWriter;

enum TComponentStateElem {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateElem>;

enum TComponentStyleElem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleElem>;

enum TOperation { opInsert, opRemove };

using TComponentName = String;
using TGetChildProc = std::function<void(TComponent*)>;

class TComponent : public TPersistent {
 public:
  // What the metaclass passes to the constructor.
  using TCreateArg = TComponent*;

  explicit TComponent(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // Marks this component and everything it owns (recursively) csDestroying; runs once.
  void Destroying() override;
  // Frees every owned component, the last-made first.
  void DestroyComponents();

  // ---- ownership ----
  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TComponent* Components(Integer Index) const;
  // The place in the owner's list; -1 without owner. Setting it moves the component there
  // (clamped to the list).
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer Value);
  // Makes this component the owner of AComponent (taking it from its previous owner);
  // raises EComponentError when its name is taken here.
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // The owned component with this name (ignoring case); nullptr for '' or none.
  TComponent* FindComponent(const String& AName) const;
  // AName when no owned component has it, else the first free of AName_1, AName_2, ... (a
  // root read under an owner that already has its name).
  String FindUniqueName(const String& AName) const;

  // ---- identity ----
  const TComponentName& Name() const { return FName; }
  // '' is allowed and may repeat; another name must be an identifier (EComponentError
  // "'%s' is not a valid component name") not yet taken under the owner (EComponentError
  // "A component named %s already exists"; a change of case only is allowed).
  virtual void SetName(const TComponentName& NewName);
  // A plain integer, published and streamed as Integer ("Tag = 5" in form texts).
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  // The design position of a non-visual component: Left in the low word, Top in the high.
  Integer DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

  // ---- state ----
  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  // For the filers (csLoading, csReading, csWriting, csFixups) and tests.
  void IncludeComponentState(TComponentStateElem Elem) { FComponentState.Include(Elem); }
  void ExcludeComponentState(TComponentStateElem Elem) { FComponentState.Exclude(Elem); }
  // csDesigning on this component and (with SetChildren) on everything it owns.
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetInline(bool Value);
  void SetAncestor(bool Value);
  void SetSubComponent(bool Value);
  // csUpdating on and off.
  virtual void Updating();
  virtual void Updated();

  // ---- free notification ----
  // Asks that AComponent be told (Notification(this, opRemove)) when this component goes, and
  // the other way round: whichever is freed first is dropped from the other's list.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Called when a component is inserted into or removed from this owner (passed on to every
  // owned component), and on free notification. The base forgets a removed component's free
  // notification; overrides clear their references to AComponent and call the inherited one.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // ---- streaming ----
  // Called after the whole root has been read and references fixed up; clears csLoading.
  virtual void Loaded();
  // Reads this component's properties and children (the reader's ReadData).
  virtual void ReadState(TReader* Reader);
  // Writes this component's properties and children (the writer's WriteData).
  virtual void WriteState(TWriter* Writer);
  // Calls Proc for every child component to be written with this one; the base has none.
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
  // The owner of the children read with this component (nullptr: the reader's root).
  virtual TComponent* GetChildOwner();
  // The parent component of the children read with this component (the base: itself).
  virtual TComponent* GetChildParent();
  // Components with a parent (controls) are written by their parent, not by their owner.
  virtual bool HasParent() const;
  virtual TComponent* GetParentComponent() const;
  virtual void SetParentComponent(TComponent* Value);
  virtual void SetChildOrder(TComponent* Child, Integer Order);
  // The design position "Left"/"Top" of a non-visual component (written when not zero).
  void DefineProperties(TFiler* Filer) override;

  // ---- validation hooks ----
  // Raises EComponentError when AComponent (owned here) may not take NewName.
  virtual void ValidateRename(TComponent* AComponent, const String& CurName,
                              const String& NewName);
  // Asked of a component before it is inserted into AComponent.
  virtual void ValidateContainer(TComponent* AComponent);
  virtual void ValidateInsert(TComponent* AComponent);

  TPersistent* GetOwner() override { return FOwner; }
  String GetNamePath() override { return FName; }

 protected:
  ~TComponent() override;

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void RemoveFreeNotifications();
  void TearDown();

  TComponent* FOwner = nullptr;
  TComponentName FName;
  Integer FTag = 0;
  Integer FDesignInfo = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle = {csInheritable};
  bool FTornDown = false;
};

// Makes a component of AClass owned by AOwner (checks that AClass is a component class).
TComponent* CreateComponent(TComponentClass AClass, TComponent* AOwner);

// True when S is an identifier: a letter or '_' followed by letters, digits and '_' (ASCII).
bool IsValidComponentName(const String& S);
