// TCollection and TCollectionItem: an owned, ordered list of persistent items of one class.
//
// Items are made through the collection (Add, Insert) or through the item class's metaclass
// with the collection as argument, and belong to it: the collection frees them. An item is in
// its collection (Collection(), Index() and ID() valid) from its C++ constructor on, so its
// AfterConstruction already sees it there; the collection's Notify(item, cnAdded) and the
// Update that follows run from AfterConstruction, when the item is whole.
//
// Every change ends in the virtual Update(item) (nullptr: all items) unless the collection is
// in an update (BeginUpdate/EndUpdate nest; the last EndUpdate calls Update(nullptr)).
// Notifications:
//   Add / Insert / item made with the collection   Notify(item, cnAdded)
//   Delete(Index)                                  Notify(item, cnDeleting), then the item is
//                                                  freed, which gives cnExtracting
//   item freed or moved to another collection      Notify(item, cnExtracting)
#pragma once

#include <vector>

#include "platform/classes/persistent.h"

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
 public:
  // What the metaclass passes to the constructor.
  using TCreateArg = TCollection*;

  explicit TCollectionItem(TCollection* ACollection);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item into another collection (nullptr: detaches it).
  virtual void SetCollection(TCollection* Value);
  // Unique within the collection, never reused; -1 while detached.
  Integer ID() const { return FID; }
  // The place in the collection; -1 while detached. Setting it moves the item (EListError
  // "List index out of bounds (%d)" outside the list).
  Integer Index() const;
  virtual void SetIndex(Integer Value);
  String DisplayName() const { return GetDisplayName(); }
  void SetDisplayName(const String& Value) { SetDisplayNameValue(Value); }
  // The base answers the class name.
  virtual String GetDisplayName() const;

  TPersistent* GetOwner() override;
  // "<collection's name path>[<index>]"; the class name while detached.
  String GetNamePath() override;

 protected:
  ~TCollectionItem() override;
  // Tells the collection that this item (AllItems: every item) changed.
  void Changed(bool AllItems);
  // The base only signals the change.
  virtual void SetDisplayNameValue(const String& Value);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  Integer FID = -1;
  bool FAddPending = false;
};

class TCollection : public TPersistent {
 public:
  // A detached collection (no owner) of items of AItemClass (a TCollectionItem class). A
  // descendant whose item class comes from a virtual operation passes nullptr and calls
  // SetItemClass in its AfterConstruction. Another class raises EInvalidOperation
  // "A collection needs a TCollectionItem class".
  explicit TCollection(TCollectionItemClass AItemClass);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  TCollectionItemClass ItemClass() const { return FItemClass; }
  // Only while the collection is empty (EInvalidOperation "Cannot change the item class of a
  // collection that has items").
  void SetItemClass(TCollectionItemClass Value);
  // Raises EInvalidOperation "The collection has no item class" before SetItemClass.
  TCollectionItem* Add();
  // A new item moved to Index.
  TCollectionItem* Insert(Integer Index);
  void Delete(Integer Index);
  // Frees every item inside one update.
  virtual void Clear();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Raise EListError "List index out of bounds (%d)".
  TCollectionItem* Items(Integer Index) const { return GetItem(Index); }
  TCollectionItem* GetItem(Integer Index) const;
  // Assigns Value to the item at Index.
  void SetItem(Integer Index, TCollectionItem* Value);
  TCollectionItem* FindItemID(Integer ID) const;
  // Exchanges two items' places.
  void Exchange(Integer Index1, Integer Index2);

  virtual void BeginUpdate();
  virtual void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  // From another collection: cleared, then one new item per source item, each through the
  // item's Assign, inside one update. Other sources: the inherited assignment.
  void Assign(TPersistent* Source) override;

  TPersistent* Owner() { return GetOwner(); }
  TPersistent* GetOwner() override { return nullptr; }
  // "<owner's name path>.<property name>" when the owner publishes this collection as a
  // property; the class name otherwise.
  String GetNamePath() override;
  // The name of the owner's published property that holds this collection; '' if none.
  String PropName();

  // Called after every change: Item is the changed item, nullptr when all may have changed.
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  // Update(nullptr) unless in an update.
  void Changed();

 protected:
  ~TCollection() override;
  // Lets a descendant name a new item (called when it is added); the base does nothing.
  virtual void SetItemName(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void FreeItems();

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
};

// A collection owned by a persistent (usually the component that publishes it).
class TOwnedCollection : public TCollection {
 public:
  TOwnedCollection(TPersistent* AOwner, TCollectionItemClass AItemClass);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};
