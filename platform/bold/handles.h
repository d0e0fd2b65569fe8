// Handles: components that answer an element of the space and tell when it changes.
//
//   TBoldElementHandle            Value, static type; publishes beValueIdentityChanged when
//                                 Value may now be another element (or the same element
//                                 changed as a whole), beDestroying when it goes
//     TBoldNonSystemHandle        a system handle (its own or the default one)
//       TBoldRootedHandle         Expression evaluated on the root handle's value (the
//                                 system without root handle); derived on first read and
//                                 again after any change of what the evaluation read
//         TBoldExpressionHandle   the same, by the name forms use
//         TBoldAbstractListHandle a list, a current index and the current element (its Value)
//           TBoldListHandle       the list of Expression, sorted and filtered
//           TBoldCursorHandle     the root handle's list, sorted and filtered
//       TBoldVariableHandle       a value of its own, of a type given by name
//
// List handles. With neither comparer nor filter, List is the source list itself; with
// either, List is a derived list (always the same object) holding the source's elements
// that pass the filter, stably sorted by the comparer. Any change of the source, of the
// comparer or filter (Changed) or of what they subscribed to marks it dirty: it publishes
// beListChanged then and is derived again, synchronously, on the next access. The current
// element is kept by identity across a derivation. CurrentIndex is clamped to -1 .. Count-1;
// setting the same index sends nothing; when the list becomes non-empty while the index is
// -1, element 0 becomes current. A change of the current element publishes beCurrentChanged
// and beValueIdentityChanged; a change of the list, beValueIdentityChanged.
#pragma once

#include <functional>
#include <memory>

#include "platform/bold/boldsystemhandle.h"
#include "platform/bold/ocl.h"

class TStrings;

class TBoldElementHandle : public TBoldSubscribableComponent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldElementHandle(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {}

  virtual TBoldElement* Value() = 0;
  // The type Value has (nullptr when unknown).
  virtual const TBoldElementTypeInfo* StaticBoldType() = 0;
  virtual const TBoldSystemTypeInfo* StaticSystemTypeInfo() = 0;
  // Value when it is an object, else nullptr.
  TBoldObject* BoldObject() { return dynamic_cast<TBoldObject*>(Value()); }
  // Whether RootHandle may be Handle's root without a loop.
  virtual bool RefersTo(const TBoldElementHandle* Handle) const { return Handle == this; }
};

class TBoldNonSystemHandle : public TBoldElementHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldNonSystemHandle(TComponent* AOwner);
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TBoldSystemHandle* StaticSystemHandle() const { return FStaticSystemHandle; }
  void SetStaticSystemHandle(TBoldSystemHandle* Value);
  // The own system handle, else the default one.
  TBoldSystemHandle* EffectiveSystemHandle() const;
  const TBoldSystemTypeInfo* StaticSystemTypeInfo() override;

 protected:
  // The value must be derived again; the base publishes beValueIdentityChanged.
  virtual void SystemHandleChanged() { SendEvent(beValueIdentityChanged); }

 private:
  TBoldSystemHandle* FStaticSystemHandle = nullptr;
};

class TBoldRootedHandle : public TBoldNonSystemHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldRootedHandle(TComponent* AOwner);
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TBoldElementHandle* RootHandle() const { return FRootHandle; }
  // EBold "%s: RootHandle would make a loop" when Value refers back to this handle.
  void SetRootHandle(TBoldElementHandle* Value);
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value);
  TBoldOclVariables* Variables() const { return FVariables; }
  void SetVariables(TBoldOclVariables* Value);

  // The root handle's value, or the system without root handle.
  TBoldElement* RootValue();
  const TBoldElementTypeInfo* RootType();
  // The expression's result on the root value (derived lazily).
  TBoldElement* Value() override { return RootedValue(); }
  const TBoldElementTypeInfo* StaticBoldType() override { return RootedStaticType(); }
  bool RefersTo(const TBoldElementHandle* Handle) const override;
  // Whether the value is derived (no change heard since).
  bool ValueValid() const { return FValid; }

 protected:
  TBoldElement* RootedValue();
  const TBoldElementTypeInfo* RootedStaticType();
  // Something the value depends on changed: forget it and tell (once until read again).
  virtual void ValueInvalidated();
  void InvalidateValue();
  void SystemHandleChanged() override { InvalidateValue(); }

 private:
  TBoldElementHandle* FRootHandle = nullptr;
  String FExpression;
  TBoldOclVariables* FVariables = nullptr;
  TBoldIndirectElement FResult;
  bool FValid = false;
  bool FDeriving = false;
  std::unique_ptr<TBoldPassthroughSubscriber> FValueSubscriber;
  std::unique_ptr<TBoldPassthroughSubscriber> FLinkSubscriber;  // root, variables, system handle
  void Relink();
};

class TBoldExpressionHandle : public TBoldRootedHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBoldRootedHandle::TBoldRootedHandle;
};

// Orders a list handle's elements (stably). Three ways, the first assigned wins:
//   OnGetSortKey       one key text per element, taken once per sort; keys compare byte-wise
//                      (several fields join with a NUL between them: "industry\0name")
//   OnComparePrepared  compares positions in the list OnPrepareSort received (keys are
//                      extracted there, once per sort)
//   OnCompare          compares two elements (<0, 0, >0)
// OnPrepareSort receives the list in its order before the sort, OnEndSort tells that the
// sort is over (keys may go). OnSubscribe subscribes to what the order reads of an element.
class TBoldComparer : public TBoldSubscribableComponent {
 public:
  using TCompareEvent = std::function<Integer(TBoldElement* Item1, TBoldElement* Item2)>;
  using TComparePreparedEvent = std::function<Integer(Integer Index1, Integer Index2)>;
  using TSubscribeEvent = std::function<void(TBoldElement* Element, TBoldSubscriber* Subscriber)>;
  using TListEvent = std::function<void(TBoldList* List)>;
  using TSortKeyEvent = std::function<String(TBoldElement* Element)>;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldComparer(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {}

  const TCompareEvent& OnCompare() const { return FOnCompare; }
  void SetOnCompare(TCompareEvent Value) { FOnCompare = std::move(Value); Changed(); }
  const TComparePreparedEvent& OnComparePrepared() const { return FOnComparePrepared; }
  void SetOnComparePrepared(TComparePreparedEvent Value) { FOnComparePrepared = std::move(Value); Changed(); }
  const TSubscribeEvent& OnSubscribe() const { return FOnSubscribe; }
  void SetOnSubscribe(TSubscribeEvent Value) { FOnSubscribe = std::move(Value); Changed(); }
  const TSortKeyEvent& OnGetSortKey() const { return FOnGetSortKey; }
  void SetOnGetSortKey(TSortKeyEvent Value) { FOnGetSortKey = std::move(Value); Changed(); }
  const TListEvent& OnPrepareSort() const { return FOnPrepareSort; }
  void SetOnPrepareSort(TListEvent Value) { FOnPrepareSort = std::move(Value); }
  const TListEvent& OnEndSort() const { return FOnEndSort; }
  void SetOnEndSort(TListEvent Value) { FOnEndSort = std::move(Value); }
  // The order changed: the lists sorted by it are derived again.
  void Changed() { SendEvent(beValueChanged); }

 private:
  TCompareEvent FOnCompare;
  TComparePreparedEvent FOnComparePrepared;
  TSortKeyEvent FOnGetSortKey;
  TSubscribeEvent FOnSubscribe;
  TListEvent FOnPrepareSort;
  TListEvent FOnEndSort;
};

// Chooses a list handle's elements.
class TBoldFilter : public TBoldSubscribableComponent {
 public:
  using TFilterEvent = std::function<bool(TBoldElement* Element)>;
  using TSubscribeEvent = TBoldComparer::TSubscribeEvent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldFilter(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {}

  const TFilterEvent& OnFilter() const { return FOnFilter; }
  void SetOnFilter(TFilterEvent Value) { FOnFilter = std::move(Value); Changed(); }
  const TSubscribeEvent& OnSubscribe() const { return FOnSubscribe; }
  void SetOnSubscribe(TSubscribeEvent Value) { FOnSubscribe = std::move(Value); Changed(); }
  void Changed() { SendEvent(beValueChanged); }

 private:
  TFilterEvent FOnFilter;
  TSubscribeEvent FOnSubscribe;
};

// The list a list handle derives: it refers to the source's elements (owns none) and cannot
// be changed (change the handle's MutableList).
class TBoldDerivedList : public TBoldList {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldDerivedList(const TBoldElementTypeInfo* AType);

  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  TBoldElement* Elements(Integer Index) const override;
  Integer IndexOf(const TBoldElement* Element) const override;
  void Add(TBoldElement*) override { RaiseNotMutable(); }
  void Insert(Integer, TBoldElement*) override { RaiseNotMutable(); }
  void Move(Integer, Integer) override { RaiseNotMutable(); }
  void RemoveByIndex(Integer) override { RaiseNotMutable(); }
  TBoldElement* AddNew() override { RaiseNotMutable(); }
  bool CanCreateNew() const override { return false; }

  // The handle's way in.
  void SetItems(std::vector<TBoldElement*> Items, const TBoldElementTypeInfo* AType);
  std::vector<TBoldElement*>& Items() { return FItems; }
  void ItemsChanged() { FIndexValid = false; FIndex.clear(); }

 private:
  std::vector<TBoldElement*> FItems;
  mutable std::unordered_map<const TBoldElement*, Integer> FIndex;
  mutable bool FIndexValid = false;
};

class TBoldAbstractListHandle : public TBoldRootedHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldAbstractListHandle(TComponent* AOwner);
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The (derived) list; nullptr when the source gives none.
  TBoldList* List();
  Integer Count();
  Integer CurrentIndex();
  void SetCurrentIndex(Integer Value);
  TBoldElement* CurrentElement();
  // EBold "%s.CurrentBoldObject: Current element is not a TBoldObject" when there is a
  // current element that is not an object; nullptr without one.
  TBoldObject* CurrentBoldObject();
  // The list changes are made in: the source list.
  TBoldList* MutableList();
  // The type of the list's elements (from the list, else from the static type).
  const TBoldElementTypeInfo* ListElementType();
  const TBoldListTypeInfo* StaticListType();

  TBoldElement* Value() override { return CurrentElement(); }
  const TBoldElementTypeInfo* StaticBoldType() override { return ListElementType(); }

  TBoldComparer* BoldComparer() const { return FComparer; }
  void SetBoldComparer(TBoldComparer* Value);
  TBoldFilter* BoldFilter() const { return FFilter; }
  void SetBoldFilter(TBoldFilter* Value);
  // Whether the derived list must be derived again.
  bool ListDirty() const { return FListDirty; }
  // How many derivations ran (for tests and the bench).
  Integer DeriveCount() const { return FDeriveCount; }

 protected:
  // The list the handle follows before sorting and filtering.
  virtual TBoldList* SourceList();
  void ValueInvalidated() override;

 private:
  void EnsureList();
  void Derive();
  void MarkListDirty();
  void SetCurrent(Integer Index, TBoldElement* Element, bool Notify);
  TBoldComparer* FComparer = nullptr;
  TBoldFilter* FFilter = nullptr;
  TOwnedPtr<TBoldDerivedList> FDerived;
  TBoldList* FList = nullptr;
  TBoldList* FLastSource = nullptr;
  bool FListDirty = true;
  bool FInDerive = false;
  Integer FCurrentIndex = -1;
  TBoldElement* FCurrentElement = nullptr;
  Integer FDeriveCount = 0;
  std::unique_ptr<TBoldPassthroughSubscriber> FListSubscriber;   // source, comparer, filter
  std::unique_ptr<TBoldPassthroughSubscriber> FSortSubscriber;   // what they subscribed to
};

// The moves of a navigator's buttons on a list handle, and when each is enabled:
//   nbFirst, nbPrior   the list has elements and the current index is above 0
//   nbNext, nbLast     the list has elements and the current index is below Count - 1
//                      (from index -1, Next goes to element 0)
// Nothing is enabled without a handle.
enum TBoldNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };
bool BoldNavigatorEnabled(TBoldAbstractListHandle* Handle, TBoldNavigateBtn Button);
// Moves the current index; a button that is not enabled does nothing.
void BoldNavigatorClick(TBoldAbstractListHandle* Handle, TBoldNavigateBtn Button);

class TBoldListHandle : public TBoldAbstractListHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBoldAbstractListHandle::TBoldAbstractListHandle;
};

// Follows the root handle's list itself (its Expression stays blank).
class TBoldCursorHandle : public TBoldAbstractListHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBoldAbstractListHandle::TBoldAbstractListHandle;
};

// A value of its own: ValueTypeName names an attribute type ("String"), a class ("Vendor":
// a single reference), or a collection ("Collection(String)", "Collection(Vendor)"). The
// value is made on first read; InitialValues give the first texts (an attribute takes the
// first line, a value collection one element per line). Changing either makes it again.
class TBoldVariableHandle : public TBoldNonSystemHandle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldVariableHandle(TComponent* AOwner);
  void BeforeDestruction() override;

  const String& ValueTypeName() const { return FValueTypeName; }
  void SetValueTypeName(const String& Value);
  TStrings* InitialValues() const { return FInitialValues; }
  void SetInitialValues(TStrings* Value);

  TBoldElement* Value() override;
  const TBoldElementTypeInfo* StaticBoldType() override;

 protected:
  void SystemHandleChanged() override;

 private:
  void DropValue();
  String FValueTypeName;
  TStrings* FInitialValues;
  TBoldIndirectElement FValue;
  bool FMade = false;
};
